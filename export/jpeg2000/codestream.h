#pragma once

#include "export/jpeg2000/byte_stream.h"

#include <openjpeg.h>

namespace quorvane {

// Has OpenJPEG encode the image as a lossless J2K codestream (six resolutions, one layer at
// rate 0: reversible 5/3 wavelet, no rate limit) and writes it at the stream's position, leaving
// the position after its last byte. The main header holds SIZ, COD and QCD: no comment. Raises
// EJpeg2000Error "Failed to encode image", with the library's message as its Reason, when the
// library fails.
void WriteJ2kCodestream(opj_image_t& image, Jp2ByteStream& cio);

} // namespace quorvane
