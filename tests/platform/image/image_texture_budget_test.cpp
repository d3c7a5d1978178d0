// The budget of one model's textures: each file vouches for its own image by the bytes it holds,
// the rest comes from an allowance the maps share in the model's order, and decodes run together
// as far as their peaks fit beside what the images keep. Then LoadTextureFiles on small generated
// files with a small allowance: unreadable maps take nothing, a file vouches for no other
// image, holes vouch for nothing, and the paths of one file count once and share its pixels.
#include "platform/dx/texture_files.h"
#include "platform/image/costly_images.h"
#include "platform/image/icon_files.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/texture_budget.h"
#include "platform/image/texture_limits.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = int64_t{1} << 20;

// An image counted in order, and what the budget should say of it.
struct Step {
    TextureBudget::Image image; // cost, peak, bytes its file holds
    bool taken;
    int64_t sharedLeft; // after it
};

// Each file's bytes vouch for its own image, 128 bytes for each, and for none other; the rest of
// an image's cost comes from the allowance, of which what the decoder holds only while it runs
// is not kept. An image the allowance cannot take takes nothing, and a smaller one after it may
// still fit.
TEST(TextureBudget, EachFileVouchesForItsOwnImageTheRestComesFromTheAllowance) {
    const int64_t all = kSharedTextureBytes;
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"a file of 512 KiB vouches for 64 MiB, one of 256 KiB for half",
         {{{64 * kMiB, 0, 512 * kKiB}, true, all},
          {{64 * kMiB, 0, 256 * kKiB}, true, all - 32 * kMiB}}},
        {"a file vouches for no other image than its own",
         {{{4 * kMiB, 0, 100 * kMiB}, true, all},
          {{128 * kMiB, 0, 0}, true, all - 128 * kMiB},
          {{128 * kMiB, 0, 0}, true, all - 256 * kMiB},
          {{128 * kMiB, 0, 0}, true, all - 384 * kMiB},
          {{128 * kMiB, 0, 0}, true, 0},
          {{4, 0, 0}, false, 0}}},
        {"thirty smooth 4096 x 4096 grey JPEGs of 500 KB",
         std::vector<Step>(30, {{80 * kMiB, 16 * kMiB, 500'000}, true, -1})},
        {"what the decoder holds only while it runs is not kept",
         {{{12 * kMiB, 8 * kMiB, 0}, true, all - 4 * kMiB}}},
        {"the file's bytes cover what is kept before the peak",
         {{{12 * kMiB, 8 * kMiB, 16 * kKiB}, true, all - 2 * kMiB}}},
        {"an image too costly takes nothing, a smaller one after it may fit",
         {{{500 * kMiB, 0, 0}, true, 12 * kMiB},
          {{20 * kMiB, 0, 0}, false, 12 * kMiB},
          {{12 * kMiB, 0, 0}, true, 0}}},
        {"a size not told takes the largest image, or what is left, and is counted at three "
         "times that while it decodes",
         {{{-1, 0, 0}, true, all - 128 * kMiB},
          {{-1, 0, 0}, true, all - 256 * kMiB},
          {{-1, 0, 0}, false, all - 256 * kMiB},
          {{172 * kMiB, 0, 0}, true, 84 * kMiB},
          {{-1, 0, 0}, false, 84 * kMiB},
          {{-1, 0, 3 * kMiB}, true, 84 * kMiB}}},
        {"a decoder's peak beyond its file's bytes must fit what is left beside what is kept",
         {{{12 * kMiB + all, all, 0}, false, all},
          {{12 * kMiB + all - 12 * kMiB, all - 12 * kMiB, 0}, true, all - 12 * kMiB},
          {{12 * kMiB + all, all, 0}, false, all - 12 * kMiB},
          {{12 * kMiB + all, all, 4 * kMiB + 96 * kKiB}, true, all - 12 * kMiB}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureBudget budget;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(budget.Take(step.image).has_value(), step.taken) << "image " << i;
            if (step.sharedLeft >= 0) {
                EXPECT_EQ(budget.SharedLeft(), step.sharedLeft) << "image " << i;
            }
        }
        EXPECT_GE(budget.SharedLeft(), 0);
    }
}

// A decode may start beside others when what the running decodes hold beyond what their images
// keep, and what this one would, fits in what the allowance has left; a decode alone always may,
// and so may one that could not before, once the others have ended. What a file vouches for
// beyond what its image keeps covers its decoder's peak.
TEST(TextureBudget, DecodesRunTogetherAsFarAsTheirPeaksFit) {
    struct Case {
        std::string name;
        std::vector<TextureBudget::Image> images; // taken in order; the last one starts last
        size_t running;                           // of the first images, started before
        bool starts;
    };
    const std::vector<Case> cases = {
        {"alone, whatever its peak", {{500 * kMiB, 400 * kMiB, 0}}, 0, true},
        // 50 MiB kept of the first and 412 MiB less its peak of the second leave its peak and
        // the first's: what is kept of the second and both peaks make 462 MiB.
        {"two peaks that fit what is left",
         {{100 * kMiB, 50 * kMiB, 0}, {412 * kMiB, 200 * kMiB, 0}},
         1,
         true},
        {"two peaks that do not",
         {{100 * kMiB, 50 * kMiB, 0}, {412 * kMiB + 1, 200 * kMiB, 0}},
         1,
         false},
        // The second's file vouches for 50 MiB: 10 for what it keeps, 40 of its peak.
        {"a peak its own file covers in part",
         {{100 * kMiB, 50 * kMiB, 0}, {460 * kMiB, 450 * kMiB, 400 * kKiB}},
         1,
         true},
        {"many small ones", std::vector<TextureBudget::Image>(8, {2 * kMiB, kMiB, 0}), 7, true},
        {"a size not told, counted at three times what it took",
         {{-1, 0, 0}, {-1, 0, 0}},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureBudget budget;
        std::vector<TextureBudget::Share> shares;
        for (const TextureBudget::Image& image : c.images) {
            const std::optional<TextureBudget::Share> share = budget.Take(image);
            ASSERT_TRUE(share);
            shares.push_back(*share);
        }
        std::vector<TextureBudget::Decoding> running;
        for (size_t i = 0; i < c.running; ++i) {
            std::optional<TextureBudget::Decoding> decoding = budget.Start(shares[i]);
            ASSERT_TRUE(decoding);
            running.push_back(std::move(*decoding));
        }
        EXPECT_EQ(budget.Start(shares.back()).has_value(), c.starts);
        running.clear();
        EXPECT_TRUE(budget.Start(shares.back())) << "once the others have ended";
    }
}

// ---- LoadTextureFiles ----

// The allowance of these tests: four maps of 512 x 512 (1 MiB each) whose files hold a few hundred
// bytes fit, a fifth does not.
constexpr int64_t kAllowance = 4 * kMiB;

// A one-bit PNG of (512 - i) x 512 pixels in a few hundred bytes, told apart by its width.
std::string SmallMap(int i) {
    return test::OneBitPng(512 - i, 512);
}

class ModelTextures : public test::ImageFileTest {
protected:
    // Per path, the width of the bitmap LoadTextureFiles gives, 0 for none.
    static std::vector<int> Widths(const std::vector<std::unique_ptr<TdxBitmap>>& bitmaps) {
        std::vector<int> widths;
        for (const std::unique_ptr<TdxBitmap>& bitmap : bitmaps) {
            widths.push_back(bitmap ? bitmap->Width() : 0);
        }
        return widths;
    }

    // The paths of count small maps, written.
    std::vector<std::string> SmallMaps(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(Write("map" + std::to_string(i) + ".png", SmallMap(i)));
        }
        return paths;
    }
};

// A map the header pass cannot read takes nothing of the allowance, however large its file:
// after it, the first four small maps still load.
TEST_F(ModelTextures, UnreadableMapsTakeNothing) {
    const bool holes = KeepsHoles();
    struct Case {
        std::string name;
        std::string path;
    };
    std::vector<Case> cases = {
        {"a missing file", (folder / "missing.png").string()},
        {"2 MiB that are no image", Write("text.png", std::string(2 * kMiB, 'x'))},
        {"a JPEG of more scans than an image needs",
         Write("scans.jpg", test::ManyScanJpeg(512, 512, 100))},
        {"a folder", folder.Path().string()},
    };
    if (holes) {
        cases.push_back(
            {"a map that is mostly a hole", WriteWithHole("hole.png", SmallMap(9), 64 * kKiB)});
        cases.push_back({"a map larger than any texture file",
                         WriteWithHole("huge.png", SmallMap(9), kMaxTextureFileBytes + 1)});
    }
    const std::vector<std::string> maps = SmallMaps(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> paths = {c.path};
        paths.insert(paths.end(), maps.begin(), maps.end());
        EXPECT_EQ(Widths(LoadTextureFiles(paths, kAllowance)),
                  (std::vector<int>{0, 512, 511, 510, 509, 0}));
    }
}

// A file whose bytes vouch for far more than its own image lends none of it to the other maps,
// wherever it stands among them; files that vouch for their own images load beyond the
// allowance.
TEST_F(ModelTextures, AFileVouchesForItsOwnImageAlone) {
    // 16 x 16 pixels and 1 MiB of metadata after the end of the image.
    const std::string rich =
        Write("rich.png", test::ZeroPng(16, 16, 8, 0) + std::string(1 * kMiB, 'm'));
    // Each 1 MiB image with 16 KiB of file after its end: 2 MiB vouched for.
    std::vector<std::string> selfVouching;
    for (int i = 0; i < 6; ++i) {
        selfVouching.push_back(
            Write("self" + std::to_string(i) + ".png", SmallMap(i) + std::string(16 * kKiB, 'm')));
    }
    const std::vector<std::string> m = SmallMaps(5);
    struct Case {
        std::string name;
        std::vector<std::string> paths;
        std::vector<int> widths;
    };
    const std::vector<Case> cases = {
        {"before the others", {rich, m[0], m[1], m[2], m[3], m[4]}, {16, 512, 511, 510, 509, 0}},
        {"among them", {m[0], m[1], m[2], m[3], rich, m[4]}, {512, 511, 510, 509, 16, 0}},
        {"after them", {m[0], m[1], m[2], m[3], m[4], rich}, {512, 511, 510, 509, 0, 16}},
        {"six maps that vouch for themselves", selfVouching, {512, 511, 510, 509, 508, 507}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Widths(LoadTextureFiles(c.paths, kAllowance)), c.widths);
    }
}

// The bytes a file holds on disk vouch for its image, its holes do not: 8 KiB of file vouch for
// 1 MiB of a 2 MiB image, and a hole of 4 KiB after them, counted, would vouch for half a MiB
// more, so that five maps would fit where three do (each also holding 64 KiB while it decodes).
TEST_F(ModelTextures, HolesVouchForNothing) {
    if (!KeepsHoles()) {
        GTEST_SKIP() << "the file system keeps no holes";
    }
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        const std::string png = test::OneBitPng(1024 - i, 512);
        paths.push_back(WriteWithHole("sparse" + std::to_string(i) + ".png",
                                      png + std::string(8 * kKiB - png.size(), 'm'), 12 * kKiB));
    }
    EXPECT_EQ(Widths(LoadTextureFiles(paths, 3 * kMiB + 64 * kKiB)),
              (std::vector<int>{1024, 1023, 1022, 0, 0}));
}

// An image is counted at the size its decoder makes, not at a size its file says elsewhere: an
// icon file whose directory says 16 x 16 and whose PNG is 256 x 256, which Qt's reader decodes as
// it is, costs what the honest one costs (256 KiB, more than its few hundred bytes vouch for).
TEST_F(ModelTextures, AnIconIsCountedAtTheSizeOfTheImageItHolds) {
    const std::string lying =
        Write("lying.ico", test::IcoFile({{16, 16, test::GreyPng(256, 256)}}));
    const std::string honest =
        Write("honest.ico", test::IcoFile({{0, 0, test::GreyPng(256, 256)}}));
    EXPECT_EQ(Widths(LoadTextureFiles({lying, honest}, 0)), (std::vector<int>{0, 0}));
    EXPECT_EQ(Widths(LoadTextureFiles({lying, honest}, kAllowance)), (std::vector<int>{256, 256}));
}

// Names of one file (the file, a hard link, a symbolic link, a path through a link to the folder)
// are read and decoded once, take the budget once and share the pixels; a copy is another file.
TEST_F(ModelTextures, PathsOfOneFileCountOnceAndShareItsPixels) {
    const std::string map = Write("map.png", test::OneBitPng(1024, 1024)); // 4 MiB
    const std::string hard = (folder / "hard.png").string();
    const std::string symbolic = (folder / "symbolic.png").string();
    fs::create_hard_link(map, hard);
    fs::create_symlink(map, symbolic);
    fs::create_directory_symlink(folder.Path(), folder / "again");
    const std::string throughLink = (folder / "again" / "map.png").string();
    const std::string copy = (folder / "copy.png").string();
    fs::copy_file(map, copy);

    const std::vector<std::unique_ptr<TdxBitmap>> bitmaps =
        LoadTextureFiles({map, hard, copy, symbolic, throughLink}, kAllowance + 192 * kKiB);
    ASSERT_EQ(Widths(bitmaps), (std::vector<int>{1024, 1024, 0, 1024, 1024}));
    for (const size_t i : {1, 3, 4}) {
        EXPECT_EQ(static_cast<const TdxBitmap&>(*bitmaps[i]).Bits(),
                  static_cast<const TdxBitmap&>(*bitmaps[0]).Bits())
            << "path " << i;
    }
}

} // namespace
} // namespace quorvane
