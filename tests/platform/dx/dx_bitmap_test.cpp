/*
 * Exercises TdxBitmap and TdxBitmapList. It covers loading an image file into RGBA bytes,
 * resizing, and sharing pixels on Assign. It also checks that Revision() changes on a load and on
 * Assign, and how the list looks up items by name. Tests that touch files write them into the
 * fixture's temporary folder.
 */
#include "platform/dx/bitmap_list.h"
#include "temp_folder.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>

namespace quorvane {
namespace {

class BitmapFiles : public ::testing::Test {
protected:
    // Joins a file name onto the fixture's temporary folder.
    std::string PathOf(const std::string& name) { return (folder / name).string(); }
    const test::TempFolder folder;
};

TEST_F(BitmapFiles, LoadsAnImageTopRowFirstAsRgba) {
    // The four pixels differ in every channel, so the expected bytes show two orders. Pixels come
    // row by row as (0,0), (1,0), (0,1), (1,1), and each pixel's bytes run R, G, B, A. 2 x 2
    // pixels at 4 bytes each is the 16 read below.
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 128));
    image.setPixelColor(0, 1, QColor(0, 0, 255, 255));
    image.setPixelColor(1, 1, QColor(10, 20, 30, 0));
    ASSERT_TRUE(image.save(QString::fromStdString(PathOf("a.png"))));

    TdxBitmap bitmap;
    // Taken before the load so the last check can show that loading changes the revision.
    const uint64_t revision = bitmap.Revision();
    bitmap.LoadFromFile(PathOf("a.png"));
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 2);
    const std::vector<uint8_t> bytes(bitmap.Bits(), bitmap.Bits() + 16);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20,
                                           30, 0}));
    EXPECT_NE(bitmap.Revision(), revision);
}

// Resizing to the current 2 x 1 keeps byte 0 at 7. The new shape 1 x 2 has the same byte count yet
// comes back zeroed, and a negative width throws.
TEST(Bitmap, SetSizeKeepsPixelsOnlyForTheSameSize) {
    TdxBitmap bitmap(2, 1);
    bitmap.Bits()[0] = 7;
    bitmap.SetSize(2, 1);
    EXPECT_EQ(bitmap.Bits()[0], 7);
    bitmap.SetSize(1, 2);
    EXPECT_EQ(bitmap.Bits()[0], 0);
    EXPECT_THROW(bitmap.SetSize(-1, 2), EdxBitmapError);
}

// Assigned bitmaps share one copy of the pixels; a change through Bits() stays with the bitmap
// it was made on.
TEST(Bitmap, AssignSharesPixelsUntilOneIsChanged) {
    TdxBitmap source(2, 1);
    source.Bits()[0] = 7;
    TdxBitmap copy(5, 5);
    const uint64_t revision = copy.Revision();
    copy.Assign(source);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Height(), 1);
    EXPECT_NE(copy.Revision(), revision);
    // Compared through const access. The writes below show that the non-const Bits() gives each
    // bitmap its own pixels.
    EXPECT_EQ(std::as_const(copy).Bits(), std::as_const(source).Bits());

    copy.Bits()[0] = 9;
    source.Bits()[4] = 3;
    EXPECT_EQ(std::as_const(source).Bits()[0], 7);
    EXPECT_EQ(std::as_const(copy).Bits()[0], 9);
    // Byte 4 stays 0 in the copy, so the write made on the source after the split did not reach it
    // either.
    EXPECT_EQ(std::as_const(copy).Bits()[4], 0);
}

TEST(BitmapList, ItemsAreFoundByNameInOrder) {
    TdxBitmapList list;
    list.Bitmaps().Add().SetName("wood.tga");
    list.Bitmaps().Add().SetName("wood.tga");
    list.Bitmaps().Add().SetName("Metal.jpg");
    EXPECT_EQ(list.Bitmaps().Count(), 3);
    // With two items named wood.tga, Find returns the first. The lookup of metal.jpg fails against
    // Metal.jpg, so names match case-sensitively.
    EXPECT_EQ(list.Bitmaps().Find("wood.tga"), &list.Bitmaps().Items(0));
    EXPECT_EQ(list.Bitmaps().Find("metal.jpg"), nullptr);
    // Items() takes indices 0 to Count() - 1, and 3 is past the end of three items.
    EXPECT_THROW(list.Bitmaps().Items(3), EListError);
    list.Bitmaps().Clear();
    EXPECT_EQ(list.Bitmaps().Count(), 0);
}

} // namespace
} // namespace quorvane
