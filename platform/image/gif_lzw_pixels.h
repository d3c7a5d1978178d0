#pragma once

#include <cstdint>

namespace quorvane {

class BufferedFile;

// The pixels that Qt's GIF decoder writes for the LZW codes of a frame, whose minimum code size
// (0 to 12) is minimumBits and whose sub-blocks start at offset: every pixel a code stands for,
// inside the frame or beyond it, up to where the decoder stops reading codes (the end code, a
// code it cannot expand, the empty sub-block, the end of the file).
//
// The codes are read as the decoder reads them: the code width grows as the table fills, a clear
// code starts the table anew, a full table takes no more strings, and a code beyond the table
// stands for the previous code's string and one pixel more. Only the length of each string of the
// table is kept. Where a string's prefix is a code beyond the table, the decoder may follow any
// chain of codes until its stack of 8192 pixels is full, so such a string counts as 8192 pixels:
// the count is never below what the decoder writes, and equal to it for what encoders write.
//
// The sub-blocks are read in large blocks, each byte once, and the codes taken from a 64-bit
// accumulator: the walk over a frame takes a small part of the time its decoding takes.
int64_t CountLzwPixels(BufferedFile& file, int64_t offset, int minimumBits);

} // namespace quorvane
