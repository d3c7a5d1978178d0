// The prefix codes of lossless WebP streams: which codes the decoder takes, and how large the
// lookup tables it builds for them are (a root table of 256 entries and second-level tables for
// longer codes), the memory that many groups of codes cost.
#include "platform/image/buffered_file.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/webp_bits.h"
#include "platform/image/webp_files.h"
#include "platform/image/webp_prefix_code.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::CodedLength;
using test::LosslessBits;

class WebpPrefixCodes : public test::ImageFileTest {
protected:
    struct Read {
        bool taken = false;
        PrefixCode code;
        std::vector<int> decoded; // symbols read after the code, with its decoder
    };

    // Reads a code over alphabetSize symbols from what write writes, and then as many symbols
    // with it as follow.
    Read ReadCode(int alphabetSize, const std::function<void(LosslessBits&)>& write,
                  int symbols = 0) {
        LosslessBits bits;
        write(bits);
        return WalkOver("code", bits.Bytes(), [&](BufferedFile& file) {
            WebpBits stream(file, 0, file.Size());
            Read read;
            read.taken = ReadPrefixCode(stream, alphabetSize, true, read.code);
            if (read.taken) {
                const PrefixDecoder decoder(read.code);
                for (int i = 0; i < symbols; ++i) {
                    read.decoded.push_back(decoder.Next(stream));
                }
            }
            return read;
        });
    }
};

// A code of lengths so counted: counts[i] symbols of length i.
PrefixCode CodeOf(const std::vector<std::pair<int, int>>& lengthsAndCounts) {
    PrefixCode code;
    for (const auto& [length, count] : lengthsAndCounts) {
        code.counts[length] += count;
    }
    return code;
}

// A root table indexed by 8 bits, and for the codes longer than that that start with the same 8
// bits a second-level table as large as the first of them and those after it need to fill it.
TEST_F(WebpPrefixCodes, TablesHaveARootOf256EntriesAndSecondLevelsForLongerCodes) {
    struct Case {
        std::string name;
        PrefixCode code;
        int entries;
    };
    const std::vector<Case> cases = {
        {"one symbol, of any length", CodeOf({{3, 1}}), 256},
        {"two symbols of 1 bit", CodeOf({{1, 2}}), 256},
        {"256 symbols of 8 bits", CodeOf({{8, 256}}), 256},
        {"2048 symbols of 11 bits: 256 tables of 8", CodeOf({{11, 2048}}), 256 + 256 * 8},
        // 128 of 8 bits, then 128 of 9 (64 tables of 2), 128 of 10 (32 of 4), 256 of 11 (32 of
        // 8).
        {"layers of 8 to 11 bits", CodeOf({{8, 128}, {9, 128}, {10, 128}, {11, 256}}),
         256 + 64 * 2 + 32 * 4 + 32 * 8},
        // One of each length from 1 to 15, and a second of 15: the codes longer than 8 bits
        // share one table, as deep as the longest.
        {"one of each length",
         CodeOf({{1, 1},
                 {2, 1},
                 {3, 1},
                 {4, 1},
                 {5, 1},
                 {6, 1},
                 {7, 1},
                 {8, 1},
                 {9, 1},
                 {10, 1},
                 {11, 1},
                 {12, 1},
                 {13, 1},
                 {14, 1},
                 {15, 2}}),
         256 + 128},
        // The table of the one root entry left takes one code of 9 bits and two of 10: 2 bits.
        {"a table as deep as the codes after its first need", CodeOf({{8, 255}, {9, 1}, {10, 2}}),
         256 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrefixTableEntries(c.code), c.entries);
    }
}

// The decoder takes a code of one symbol (read from no bits) or a whole one; a simple code's
// symbols past the alphabet, or given twice, add no code. A code whose lengths are coded takes a
// count of its lengths, and runs of them.
TEST_F(WebpPrefixCodes, TheDecoderTakesOneSymbolOrAWholeCode) {
    struct Case {
        std::string name;
        int alphabetSize;
        std::function<void(LosslessBits&)> write;
        bool taken;
        int symbols;
        std::vector<int> decoded; // the symbols of the bits after the code
    };
    const std::vector<Case> cases = {
        {"one symbol of 1 bit",
         40,
         [](LosslessBits& bits) { test::PutOneSymbolCode(bits, 1); },
         true,
         1,
         {1, 1}},
        {"one symbol of 8 bits",
         256,
         [](LosslessBits& bits) { test::PutOneSymbolCode(bits, 200); },
         true,
         1,
         {200, 200}},
        {"one symbol past the alphabet",
         40,
         [](LosslessBits& bits) { test::PutOneSymbolCode(bits, 200); },
         false,
         0,
         {}},
        {"two symbols",
         256,
         [](LosslessBits& bits) {
             test::PutTwoSymbolCode(bits, 7, 3);
             bits.Put(0b10, 2); // 3 (the first code, 0, is the lower symbol's), then 7
         },
         true,
         2,
         {3, 7}},
        {"the same symbol twice",
         256,
         [](LosslessBits& bits) { test::PutTwoSymbolCode(bits, 9, 9); },
         true,
         1,
         {9}},
        {"two symbols, the second past the alphabet",
         40,
         [](LosslessBits& bits) { test::PutTwoSymbolCode(bits, 5, 45); },
         true,
         1,
         {5}},
        {"coded lengths, whole",
         256,
         [](LosslessBits& bits) {
             // Lengths 1, 2, 2 for symbols 0, 1 and 2, each coded by 1 bit.
             test::PutCodedCode(bits, {{1, 1}, {2, 1}}, {{1}, {2}, {2}}, 3);
             bits.PutCode(0b11, 2); // symbol 2
             bits.PutCode(0b0, 1);  // symbol 0
         },
         true,
         3,
         {2, 0}},
        {"coded lengths, not whole",
         256,
         [](LosslessBits& bits) {
             test::PutCodedCode(bits, {{1, 1}, {2, 1}}, {{1}, {2}}, 2);
         },
         false,
         0,
         {}},
        {"coded lengths, over the whole",
         256,
         [](LosslessBits& bits) {
             test::PutCodedCode(bits, {{1, 1}, {2, 1}}, {{1}, {2}, {2}, {2}}, 4);
         },
         false,
         0,
         {}},
        {"a run of zeros",
         256,
         [](LosslessBits& bits) {
             // Length 1, then 17 repeats 0 3 + 2 times, then 1: symbols 0 and 6 of length 1.
             test::PutCodedCode(bits, {{1, 1}, {17, 1}}, {{1}, {17, 2}, {1}}, 3);
             bits.Put(0b01, 2); // 6, then 0
         },
         true,
         2,
         {6, 0}},
        {"a run of a length repeated",
         256,
         [](LosslessBits& bits) {
             // 3, then 16 repeats it 3 + 3 times: symbols 0 to 6 of length 3, then 7 and 8 of 4.
             test::PutCodedCode(bits, {{3, 2}, {4, 2}, {16, 1}}, {{3}, {16, 3}, {4}, {4}}, 4);
             bits.PutCode(0b1111, 4); // 8
             bits.PutCode(0b110, 3);  // 6
         },
         true,
         9,
         {8, 6}},
        {"a run past the alphabet",
         40,
         [](LosslessBits& bits) {
             test::PutCodedCode(bits, {{1, 1}, {17, 1}},
                                {{1}, {17, 7}, {17, 7}, {17, 7}, {17, 7}, {17, 7}});
         },
         false,
         0,
         {}},
        {"no symbol",
         40,
         [](LosslessBits& bits) {
             test::PutCodedCode(bits, {{0, 1}}, {});
         },
         false,
         0,
         {}},
        {"a code that ends with the stream",
         256,
         [](LosslessBits& bits) { bits.Put(0, 1); },
         false,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadCode(c.alphabetSize, c.write, static_cast<int>(c.decoded.size()));
        EXPECT_EQ(read.taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(read.code.Symbols(), c.symbols);
            EXPECT_EQ(read.decoded, c.decoded);
        }
    }
}

} // namespace
} // namespace quorvane
