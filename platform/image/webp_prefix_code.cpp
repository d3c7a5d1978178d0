#include "platform/image/webp_prefix_code.h"

#include "platform/image/webp_bits.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace quorvane {

namespace {

// The code lengths of the code that codes the code lengths, in the order the stream gives them.
constexpr std::array<int, 19> kLengthCodeOrder = {17, 18, 0, 1,  2,  3,  4,  5,  16, 6,
                                                  7,  8,  9, 10, 11, 12, 13, 14, 15};
// Symbols 16 to 18 of that code repeat a length: 16 the last one not 0, 17 and 18 the length 0;
// as many times as their extra bits say, plus an offset.
constexpr int kRepeatSymbol = 16;
constexpr std::array<int, 3> kRepeatExtraBits = {2, 3, 7};
constexpr std::array<int, 3> kRepeatOffsets = {3, 3, 11};
// The length the repeat of a previous length repeats before any length but 0 was given.
constexpr int kDefaultLength = 8;
// The bits of the stream the decoder's root table is indexed by.
constexpr int kRootBits = 8;

// Gives the run symbols from symbol on codes of the length (0: none).
void Count(PrefixCode& code, int symbol, int length, int run = 1) {
    if (length != 0) {
        code.counts[length] += run;
        if (!code.lengths.empty()) {
            std::fill_n(code.lengths.begin() + symbol, run, static_cast<uint8_t>(length));
        }
    }
}

// Whether the decoder builds a table for lengths so counted: at least one symbol, and a whole
// code where there is more than one.
bool Whole(const PrefixCode& code) {
    const int symbols = code.Symbols();
    if (symbols <= 1) {
        return symbols == 1;
    }
    int64_t space = 0; // the share of the code space taken, in units of 2^-kMaxLength
    for (int length = 1; length <= PrefixCode::kMaxLength; ++length) {
        space += int64_t{code.counts[length]} << (PrefixCode::kMaxLength - length);
    }
    return space == int64_t{1} << PrefixCode::kMaxLength;
}

// The code lengths, each coded by a code of its own (the length code).
bool ReadCodedLengths(WebpBits& bits, int alphabetSize, PrefixCode& code) {
    PrefixCode lengthCode;
    lengthCode.lengths.assign(kLengthCodeOrder.size(), 0);
    const int given = static_cast<int>(bits.Read(4)) + 4;
    for (int i = 0; i < given; ++i) {
        Count(lengthCode, kLengthCodeOrder[i], static_cast<int>(bits.Read(3)));
    }
    if (!Whole(lengthCode)) {
        return false;
    }
    const PrefixDecoder lengths(lengthCode);
    // The stream may say how many lengths it codes (each repeat one), fewer than the alphabet's
    // symbols; the rest are 0.
    int coded = alphabetSize;
    if (bits.Read(1) != 0) {
        const int countBits = 2 + 2 * static_cast<int>(bits.Read(3));
        coded = 2 + static_cast<int>(bits.Read(countBits));
        if (coded > alphabetSize) {
            return false;
        }
    }
    const auto only = std::find_if(lengthCode.lengths.begin(), lengthCode.lengths.end(),
                                   [](uint8_t length) { return length != 0; });
    const int onlyLength = static_cast<int>(only - lengthCode.lengths.begin());
    if (lengthCode.Symbols() == 1 && onlyLength < kRepeatSymbol) {
        // Every length is that one, read from no bits.
        Count(code, 0, onlyLength, std::min(coded, alphabetSize));
        return true;
    }
    int previous = kDefaultLength;
    for (int symbol = 0; symbol < alphabetSize && coded-- > 0 && !bits.Ended();) {
        const int length = lengths.Next(bits);
        if (length < kRepeatSymbol) {
            Count(code, symbol++, length);
            previous = length != 0 ? length : previous;
            continue;
        }
        const int slot = length - kRepeatSymbol;
        const int repeat =
            static_cast<int>(bits.Read(kRepeatExtraBits[slot])) + kRepeatOffsets[slot];
        if (symbol + repeat > alphabetSize) {
            return false;
        }
        Count(code, symbol, length == kRepeatSymbol ? previous : 0, repeat);
        symbol += repeat;
    }
    return true;
}

} // namespace

int PrefixCode::Symbols() const {
    return std::accumulate(counts.begin() + 1, counts.end(), 0);
}

bool ReadPrefixCode(WebpBits& bits, int alphabetSize, bool keepLengths, PrefixCode& code) {
    code = PrefixCode();
    if (keepLengths) {
        code.lengths.assign(static_cast<size_t>(alphabetSize), 0);
    }
    if (bits.Read(1) != 0) {
        // One or two symbols, each of a 1-bit code; the first of 1 or 8 bits, the second of 8.
        // A symbol past the alphabet, or the second the same as the first, adds no code.
        const bool two = bits.Read(1) != 0;
        const int first = static_cast<int>(bits.Read(bits.Read(1) != 0 ? 8 : 1));
        const int second = two ? static_cast<int>(bits.Read(8)) : first;
        if (first < alphabetSize) {
            Count(code, first, 1);
        }
        if (second != first && second < alphabetSize) {
            Count(code, second, 1);
        }
    } else if (!ReadCodedLengths(bits, alphabetSize, code)) {
        return false;
    }
    return !bits.Ended() && Whole(code);
}

int PrefixTableEntries(const PrefixCode& code) {
    constexpr int kRootEntries = 1 << kRootBits;
    if (code.Symbols() == 1) {
        return kRootEntries; // the one symbol fills the root table
    }
    // The decoder goes over the codes in order of length, then of symbol: the codes longer than
    // the root's bits that start with the same kRootBits bits share a second-level table, which
    // is as large as the first of them and those after it need to fill it.
    std::array<int, PrefixCode::kMaxLength + 1> left = code.counts;
    int entries = kRootEntries;
    uint32_t next = 0;       // the next code, its first bit the most significant
    int64_t tableStart = -1; // the first kRootBits bits of the codes of the last second-level table
    for (int length = 1; length <= PrefixCode::kMaxLength; next <<= 1, ++length) {
        if (length <= kRootBits) {
            next += static_cast<uint32_t>(left[length]);
            continue;
        }
        const int beyondRoot = length - kRootBits;
        while (left[length] > 0) {
            const int64_t start = next >> beyondRoot;
            if (start != tableStart) {
                tableStart = start;
                // The table's bits: enough for the codes of this length and the longer ones that
                // come after it to fill it.
                int bitsTaken = length;
                int room = 1 << beyondRoot;
                for (; bitsTaken < PrefixCode::kMaxLength; ++bitsTaken, room <<= 1) {
                    room -= left[bitsTaken];
                    if (room <= 0) {
                        break;
                    }
                }
                entries += 1 << (bitsTaken - kRootBits);
            }
            // The codes of this length that start with the same bits, in one step.
            const int64_t sameStart = ((start + 1) << beyondRoot) - next;
            const int taken = static_cast<int>(std::min<int64_t>(left[length], sameStart));
            left[length] -= taken;
            next += static_cast<uint32_t>(taken);
        }
    }
    return entries;
}

PrefixDecoder::PrefixDecoder(const PrefixCode& code) : table_(1, 0) {
    if (code.Symbols() == 1) {
        // The decoder reads the one symbol from no bits, whatever its length.
        for (size_t symbol = 0; symbol < code.lengths.size(); ++symbol) {
            if (code.lengths[symbol] != 0) {
                table_.assign(1, static_cast<uint32_t>(symbol) << 4);
            }
        }
        return;
    }
    for (int length = 1; length <= PrefixCode::kMaxLength; ++length) {
        bits_ = code.counts[length] != 0 ? length : bits_;
    }
    table_.assign(size_t{1} << bits_, 0);
    // The canonical codes: by length, then by symbol, each the one after the one before.
    std::array<uint32_t, PrefixCode::kMaxLength + 1> next{};
    uint32_t first = 0;
    for (int length = 1; length <= PrefixCode::kMaxLength; ++length) {
        first = (first + static_cast<uint32_t>(code.counts[length - 1])) << 1;
        next[length] = first;
    }
    for (size_t symbol = 0; symbol < code.lengths.size(); ++symbol) {
        const int length = code.lengths[symbol];
        if (length == 0) {
            continue;
        }
        // The stream gives a code's first bit first: the table is indexed by the code reversed.
        const uint32_t value = next[length]++;
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) {
            reversed |= (value >> i & 1) << (length - 1 - i);
        }
        for (size_t entry = reversed; entry < table_.size(); entry += size_t{1} << length) {
            table_[entry] = static_cast<uint32_t>(symbol) << 4 | static_cast<uint32_t>(length);
        }
    }
}

int PrefixDecoder::Next(WebpBits& bits) const {
    const uint32_t entry = table_[bits.Peek(bits_)];
    bits.Skip(static_cast<int>(entry & 0xF));
    return static_cast<int>(entry >> 4);
}

} // namespace quorvane
