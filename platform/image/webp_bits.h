#pragma once

#include <cstdint>

namespace quorvane {

class BufferedFile;

// The bits of a lossless WebP stream in bytes [start, end) of a file, least significant bit of
// each byte first, as its decoder reads them. Each byte is read once, in order. Past end the
// stream reads as zeros, as the decoder's does, and says it ran out: a walk checks Ended() where
// the decoder would find the stream cut short.
class WebpBits {
public:
    WebpBits(BufferedFile& file, int64_t start, int64_t end);

    // The next count bits (count <= 32) as a number, the first of them its lowest bit.
    uint32_t Read(int count);
    // The next count bits (count <= 32) without going past them.
    uint32_t Peek(int count);
    // Goes past count bits (count <= 32).
    void Skip(int count);

    // Whether a read went past the end of the stream.
    bool Ended() const { return ended_; }
    // The offset of the byte after the last one read from the file.
    int64_t Offset() const { return next_; }

private:
    // Takes bytes into the window until it holds count bits or the stream has no more.
    void Fill(int count);

    BufferedFile& file_;
    int64_t next_; // the next byte of the file to take
    const int64_t end_;
    uint64_t window_ = 0; // bits taken and not gone past yet, the next one lowest
    int held_ = 0;        // bits in the window
    bool ended_ = false;
};

} // namespace quorvane
