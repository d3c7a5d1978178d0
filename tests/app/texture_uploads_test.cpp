// The textures that a model's first frame uploads: one per distinct image, however many meshes
// and texture items use it.

#include "app_fixture.h"
#include "import/3ds/model_3ds.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/visual_object.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/scene_view.h"
#include "temp_folder.h"

#include <QImage>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

class TextureUploads : public MainWindowTest {
protected:
    // The textures uploaded for the items of the texture list, in the share group of the view and
    // the off-screen render.
    size_t UploadedTextures() {
        Form->View->makeCurrent();
        TdxGpuGroup* group = TdxGpuGroup::Current();
        EXPECT_NE(group, nullptr);
        std::set<unsigned> names;
        const TdxBitmapCollection& items = std::as_const(*Form->dxBitmapList1).Bitmaps();
        for (int i = 0; group && i < items.Count(); ++i) {
            const TdxBitmap& bitmap = std::as_const(items.Items(i)).Bitmap();
            if (auto* texture = dynamic_cast<TdxBitmapTexture*>(bitmap.Cache())) {
                const TdxBitmapTexture::Entry& entry = texture->For(*group);
                if (entry.uploaded) {
                    names.insert(entry.texture);
                }
            }
        }
        Form->View->doneCurrent();
        return names.size();
    }

    const TempFolder temporary_;
};

TEST_F(TextureUploads, AFirstFrameUploadsEachDistinctImageOnce) {
    // Two meshes whose materials name one image file, the second in other letter case.
    const fs::path wood = temporary_ / "wood.png";
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(QColor(160, 110, 60));
    ASSERT_TRUE(image.save(QString::fromStdString(wood.string())));
    MeshDescription first = BoxTriangle("first", {0, 0, 0}, {1, 1, 1});
    first.material = "Oak";
    MeshDescription second = BoxTriangle("second", {1, 0, 0}, {2, 1, 1});
    second.material = "Pine";
    const std::vector<uint8_t> bytes =
        Model3DS({first, second}, {{"Oak", {1, 1, 1}, "wood.png"}, {"Pine", {1, 1, 1}, "WOOD.PNG"}})
            .Bytes();
    const fs::path twoNames = temporary_ / "two-names.3ds";
    WriteWhole(twoNames, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});

    struct Case {
        fs::path model;
        int items;
        size_t textures;
    };
    const Case cases[] = {
        {"/usr/share/assimp/models/3DS/test1.3ds", 9, 3},
        {twoNames, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Form->LoadModel(c.model.string());
        ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
        EXPECT_EQ(Form->dxBitmapList1->Bitmaps().Count(), c.items);
        EXPECT_EQ(AwaitUpdateTick(), 1);
        EXPECT_EQ(UploadedTextures(), c.textures);
    }
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN
