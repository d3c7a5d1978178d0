#pragma once

#include <cstdint>

namespace quorvane {

class BufferedFile;

// The size of the picture a WebP stream declares, 0 x 0 where it declares none that can be read.
struct WebpSize {
    int64_t width = 0;
    int64_t height = 0;
};

// The size the WebP stream in the bytes from begin to end (a strip or tile of a TIFF file)
// declares in its first chunk: the canvas of an extended file, or the picture of a lossy or
// lossless one. Only the chunk's header is read.
WebpSize DeclaredWebpSize(BufferedFile& file, int64_t begin, int64_t end);

} // namespace quorvane
