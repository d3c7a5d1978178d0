// Every image of every icon file the save command writes, as readers nobody here wrote decode it,
// is the preview of its own size, and holds the start-up cube at the size the view gives it.

#include "app/widgets/image_view.h"
#include "app_fixture.h"
#include "cube_box.h"
#include "export/icon_fixture.h"
#include "saved_images.h"
#include "temp_folder.h"

#include <QImage>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

using SavedIcons = MainWindowTest;

// Each writer stores the preview of an image's size as it stands, as straight colours: the
// run-length planes and masks of the .icns file, its JPEG 2000 element (coded losslessly), the
// bitmaps and the PNG entry of the .ico file, and the PNG file. So each image decodes to the
// straight colours of its preview, byte for byte.
TEST_F(SavedIcons, EveryImageIsThePreviewOfItsSizeWithTheCubeAsTheViewSizesIt) {
    const TViewedModel viewed = ModelInTheViewAtTwiceItsSize(*Form);
    ASSERT_FALSE(viewed.box.Empty());
    std::map<int, const TvxBitmap*> previews;
    for (const auto& [image, size] : Previews(*Form)) {
        previews[size] = &image->Bitmap();
    }
    const TempFolder temporary;
    for (const SavedFormat& saved : SavedFormats()) {
        SCOPED_TRACE(saved.name);
        const fs::path file = SaveThroughDialog(saved.format, temporary / saved.name);
        ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
        std::vector<int> sizes;
        for (const QImage& image :
             DecodedImages(saved, file, temporary / (saved.name + "-decoded"))) {
            const int size = image.width();
            sizes.push_back(size);
            SCOPED_TRACE(size);
            ASSERT_EQ(image.height(), size);
            ASSERT_EQ(previews.count(size), 1u);
            const std::vector<uint8_t> decoded = ReadRgba(image);
            const std::vector<uint8_t> preview = StraightRgba(*previews.at(size));
            ASSERT_EQ(decoded.size(), preview.size());
            size_t differing = 0;
            int largest = 0;
            for (size_t i = 0; i < decoded.size(); ++i) {
                const int difference = std::abs(decoded[i] - preview[i]);
                differing += difference != 0 ? 1 : 0;
                largest = std::max(largest, difference);
            }
            EXPECT_EQ(differing, 0u) << "bytes differ from the preview's, by up to " << largest;
            EXPECT_EQ(WrongSize(OpaqueBox(image), size, viewed), "");
        }
        EXPECT_EQ(sizes, saved.sizes);
    }
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN
