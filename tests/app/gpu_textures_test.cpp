// What the GPU holds of a model's textures: a model's first frames upload each distinct image
// once, frames of an unchanged scene upload nothing, and a model loaded next leaves none of the
// last one's textures alive.

#include "app_fixture.h"
#include "import/3ds/model_3ds.h"
#include "platform/dx/bitmap_list.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/scene_view.h"
#include "temp_folder.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

const fs::path kTexturedModel = "/usr/share/assimp/models/3DS/test1.3ds";

class GpuTextures : public MainWindowTest {
protected:
    // Runs fn with the view's context current; the off-screen render shares its textures.
    template <class Fn> auto InViewContext(Fn fn) {
        Form->View->makeCurrent();
        TdxGpuGroup* group = TdxGpuGroup::Current();
        EXPECT_NE(group, nullptr);
        auto result = fn(group);
        Form->View->doneCurrent();
        return result;
    }

    uint64_t TextureUploads() {
        return InViewContext(
            [](TdxGpuGroup* group) { return group ? group->TextureUploads() : 0; });
    }

    // The texture names of the items of the texture list.
    std::set<unsigned> TextureNames() {
        return InViewContext([this](TdxGpuGroup* group) {
            std::set<unsigned> names;
            const TdxBitmapCollection& items = std::as_const(*Form->dxBitmapList1).Bitmaps();
            for (int i = 0; group && i < items.Count(); ++i) {
                const TdxBitmap& bitmap = std::as_const(items.Items(i)).Bitmap();
                if (auto* texture = dynamic_cast<TdxBitmapTexture*>(bitmap.Cache())) {
                    if (const TdxBitmapTexture::Entry& entry = texture->For(*group);
                        entry.uploaded) {
                        names.insert(entry.texture);
                    }
                }
            }
            return names;
        });
    }

    // How many of names still name a texture in the group.
    size_t LiveTextures(const std::set<unsigned>& names) {
        return InViewContext([&names](TdxGpuGroup*) {
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            size_t live = 0;
            for (const unsigned name : names) {
                live += gl->glIsTexture(name) ? 1 : 0;
            }
            return live;
        });
    }

    // Loads a model and lets both the previews and the view draw it.
    void LoadAndDraw(const fs::path& model) {
        Form->LoadModel(model.string());
        ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
        ASSERT_TRUE(Form->UpdateTimer->isActive());
        Form->UpdateTimerTimer(); // the tick, without its delay
        Form->View->grabFramebuffer();
    }

    // Writes a 3DS model of two meshes whose materials name one image file, the second in other
    // letter case, or name no texture when textured is false.
    fs::path WriteTwoMeshModel(const std::string& name, bool textured) {
        if (textured) {
            QImage image(4, 4, QImage::Format_RGBA8888);
            image.fill(QColor(160, 110, 60));
            EXPECT_TRUE(image.save(QString::fromStdString((temporary_ / "wood.png").string())));
        }
        MeshDescription first = BoxTriangle("first", {0, 0, 0}, {1, 1, 1});
        first.material = "Oak";
        MeshDescription second = BoxTriangle("second", {1, 0, 0}, {2, 1, 1});
        second.material = "Pine";
        const std::vector<uint8_t> bytes =
            Model3DS({first, second}, {{"Oak", {1, 1, 1}, textured ? "wood.png" : ""},
                                       {"Pine", {1, 1, 1}, textured ? "WOOD.PNG" : ""}})
                .Bytes();
        const fs::path path = temporary_ / name;
        WriteWhole(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        return path;
    }

    const TempFolder temporary_;
};

TEST_F(GpuTextures, AFirstFrameUploadsEachDistinctImageOnceAndTheNextFrameNone) {
    struct Case {
        fs::path model;
        int items;
        uint64_t uploads;
    };
    const Case cases[] = {
        {kTexturedModel, 9, 3},
        {WriteTwoMeshModel("two-names.3ds", true), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const uint64_t before = TextureUploads();
        LoadAndDraw(c.model);
        EXPECT_EQ(Form->dxBitmapList1->Bitmaps().Count(), c.items);
        const uint64_t afterFirst = TextureUploads();
        EXPECT_EQ(afterFirst - before, c.uploads)
            << "uploads of the previews' and view's first frame";
        Form->RenderPreviews();
        Form->View->grabFramebuffer();
        EXPECT_EQ(TextureUploads() - afterFirst, 0u) << "uploads of a second frame of each";
    }
}

TEST_F(GpuTextures, AModelLoadedNextLeavesNoTextureOfTheLastAlive) {
    LoadAndDraw(kTexturedModel);
    const std::set<unsigned> names = TextureNames();
    ASSERT_EQ(names.size(), 3u);
    ASSERT_EQ(LiveTextures(names), 3u);
    LoadAndDraw(WriteTwoMeshModel("plain.3ds", false));
    EXPECT_EQ(Form->dxBitmapList1->Bitmaps().Count(), 0);
    EXPECT_EQ(LiveTextures(names), 0u);
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN
