// The budget of one model's textures: how large it is for the bytes of the model's image files,
// how it is taken in the model's order, and how many decodes it lets run at one time, each
// counted at its peak.
#include "platform/image/texture_budget.h"
#include "platform/image/texture_limits.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quorvane {
namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

TEST(TextureBudget, IsHalfAGibibyteOrSixtyFourTimesTheFilesBytesWhereThatIsMore) {
    struct Case {
        int64_t fileBytes;
        int64_t limit;
    };
    const std::vector<Case> cases = {
        {0, 512 * kMiB},
        {40 * 1024, 512 * kMiB},         // a few files that decode to the largest image each
        {8 * kMiB, 512 * kMiB},          // exactly where the two meet
        {8 * kMiB + 1, 512 * kMiB + 64}, // beyond, each byte of file brings 64 more
        {300 * kMiB, 19200 * kMiB},      // hundreds of MB of real images
        {INT64_MAX, INT64_MAX / 64 * 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileBytes);
        EXPECT_EQ(TextureBudget(c.fileBytes).Limit(), c.limit);
    }
}

// Images are taken in order as long as what they decode to is left; one that is not left takes
// nothing, and a smaller one after it may still fit. One whose header does not tell its size
// takes as much as any image may decode to, or what is left.
TEST(TextureBudget, IsTakenInOrderWhileItLasts) {
    struct Step {
        int64_t imageBytes;
        int64_t taken;
    };
    const std::vector<std::vector<Step>> cases = {
        {{128 * kMiB, 128 * kMiB},
         {128 * kMiB, 128 * kMiB},
         {128 * kMiB, 128 * kMiB},
         {128 * kMiB, 128 * kMiB},
         {4, 0}},
        {{500 * kMiB, 500 * kMiB}, {20 * kMiB, 0}, {12 * kMiB, 12 * kMiB}, {1, 0}},
        {{-1, 128 * kMiB}, {300 * kMiB, 300 * kMiB}, {-1, 84 * kMiB}, {-1, 0}},
        {{513 * kMiB, 0}, {0, 0}, {512 * kMiB, 512 * kMiB}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        TextureBudget budget(0);
        for (const Step& step : cases[i]) {
            EXPECT_EQ(budget.Take(step.imageBytes), step.taken) << step.imageBytes;
        }
    }
}

// A decode holds up to three times its image at its peak: a decode may start beside others when
// everything taken and the running decodes' peaks beyond their images leave room for its own; a
// decode alone always may, and so may one that could not before, once the others have ended.
TEST(TextureBudget, DecodesRunTogetherAsFarAsTheirPeaksFit) {
    struct Case {
        std::vector<int64_t> taken;   // in order
        std::vector<int64_t> running; // of those taken
        int64_t next;
        bool starts;
    };
    const std::vector<Case> cases = {
        {{400 * kMiB}, {}, 400 * kMiB, true},
        {{50 * kMiB, 50 * kMiB}, {50 * kMiB}, 50 * kMiB, true},
        // 206 MiB taken, 200 beyond the running image, 106 beyond the next: 512 in all.
        {{100 * kMiB, 53 * kMiB, 53 * kMiB}, {100 * kMiB}, 53 * kMiB, true},
        {{100 * kMiB, 53 * kMiB, 53 * kMiB + 1}, {100 * kMiB}, 53 * kMiB + 1, false},
        {{100 * kMiB, 100 * kMiB, 100 * kMiB, 100 * kMiB}, {100 * kMiB}, 100 * kMiB, false},
        {{1 * kMiB, 1 * kMiB, 1 * kMiB, 1 * kMiB}, {1 * kMiB, 1 * kMiB, 1 * kMiB}, 1 * kMiB, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        TextureBudget budget(0);
        for (const int64_t bytes : c.taken) {
            ASSERT_EQ(budget.Take(bytes), bytes);
        }
        std::vector<std::unique_ptr<TextureBudget::Decoding>> running;
        for (const int64_t bytes : c.running) {
            running.push_back(budget.Start(bytes));
            ASSERT_TRUE(running.back());
        }
        EXPECT_EQ(budget.Start(c.next) != nullptr, c.starts);
        running.clear();
        EXPECT_TRUE(budget.Start(c.next)) << "once the others have ended";
    }
}

} // namespace
} // namespace quorvane
