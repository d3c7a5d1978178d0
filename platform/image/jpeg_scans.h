#pragma once

#include <cstdint>

namespace quorvane {

class BufferedFile;

// The number of scans (start-of-scan markers) of the JPEG file, counted up to limit + 1: the
// walk goes from marker to marker, over each segment by its length and through each scan's
// data to the marker that ends it, and stops at the end of the image, at the end of the file,
// at bytes that are no marker where one must be, or once it has counted more than limit scans.
// Segments inside others (a thumbnail in an application segment, say) are not counted. The walk
// reads each byte of the file once at most.
int CountJpegScans(BufferedFile& file, int limit);

} // namespace quorvane
