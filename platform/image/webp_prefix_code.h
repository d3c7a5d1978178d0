#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorvane {

class WebpBits;

// A prefix code of a lossless WebP stream, as its code lengths give it.
struct PrefixCode {
    // The lengths longest allowed.
    static constexpr int kMaxLength = 15;

    // How many symbols have codes of each length, 1 to kMaxLength (counts[0] is not used).
    std::array<int, kMaxLength + 1> counts{};
    // Each symbol's code length, 0 for a symbol without a code; empty unless asked for.
    std::vector<uint8_t> lengths;

    // The symbols that have codes.
    int Symbols() const;
};

// Reads a prefix code over alphabetSize symbols from the stream, the lengths of each symbol's
// code too when keepLengths. Returns false where the decoder refuses the code: lengths that do
// not make a whole prefix code (a code of one symbol is whole: the decoder reads it from no
// bits), a run of lengths past the alphabet, or a stream that ends before the code does.
bool ReadPrefixCode(WebpBits& bits, int alphabetSize, bool keepLengths, PrefixCode& code);

// The entries (four bytes each) of the lookup table the decoder builds for the code: a root
// table indexed by 8 bits of the stream and, for codes longer than that, a second-level table for
// each root entry they start with, as large as the longest of them needs.
int PrefixTableEntries(const PrefixCode& code);

// Reads symbols of a prefix code read with its lengths.
class PrefixDecoder {
public:
    explicit PrefixDecoder(const PrefixCode& code);

    // The next symbol of the stream.
    int Next(WebpBits& bits) const;

private:
    int bits_ = 0;                // the stream bits an entry is looked up by
    std::vector<uint32_t> table_; // each entry the symbol, shifted by 4, and its code length
};

} // namespace quorvane
