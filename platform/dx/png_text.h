#pragma once

#include "platform/dx/spliced_file.h"

#include <optional>
#include <vector>

namespace quorvane {

class BufferedFile;

// The parts of the PNG file that remain when its text chunks (tEXt, zTXt and iTXt) are left out,
// or nothing when it has none. A texture needs only the pixels, while a decoder inflates every
// compressed text chunk, each to megabytes, and keeps it with the image. The walk goes from
// chunk header to chunk header, by their lengths, to the end of the image or of the file; a
// chunk that runs past the end of the file ends it, and stays for the decoder to refuse.
std::optional<std::vector<FilePart>> PngPartsWithoutText(BufferedFile& file);

} // namespace quorvane
