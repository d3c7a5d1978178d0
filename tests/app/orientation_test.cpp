// Which way up and which way round the user sees a model: in the view, in the 256-pixel preview
// and in every image of every file saved, as readers nobody here wrote decode them, whatever row
// order its texture file stores.

#include "app/widgets/track_bar.h"
#include "app_fixture.h"
#include "cube_box.h"
#include "export/icon_fixture.h"
#include "import/3ds/model_3ds.h"
#include "platform/image/tga_file.h"
#include "platform/render/scene_view.h"
#include "saved_images.h"
#include "temp_folder.h"

#include <QComboBox>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// An 8 x 8 texture marked in three corners: red top left, green top right, blue bottom left; the
// bottom right is white.
QImage MarkedTexture() {
    QImage image(8, 8, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixelColor(x, y, Qt::red);
            image.setPixelColor(x + 4, y, Qt::green);
            image.setPixelColor(x, y + 4, Qt::blue);
        }
    }
    return image;
}

// The image as a TGA file of 32-bit pixels (blue, green, red, alpha), its rows stored top first
// or bottom first, and run-length encoded (runs of equal pixels, a row at a time) or not.
std::vector<uint8_t> TgaOf(const QImage& image, bool topDown, bool runLength) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width();
    const int h = rgba.height();
    std::vector<uint8_t> data;
    for (int stored = 0; stored < h; ++stored) {
        const uint8_t* row = rgba.constScanLine(topDown ? stored : h - 1 - stored);
        for (int x = 0; x < w;) {
            int run = 1;
            if (runLength) {
                while (x + run < w && run < 128 &&
                       std::memcmp(row + 4 * x, row + 4 * (x + run), 4) == 0) {
                    ++run;
                }
                data.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            }
            const uint8_t* p = row + 4 * x;
            data.insert(data.end(), {p[2], p[1], p[0], p[3]});
            x += run;
        }
    }
    return TgaFile({runLength ? 10 : 2, 32, w, h, topDown}, data);
}

void WriteTga(const QImage& image, const fs::path& path, bool topDown, bool runLength) {
    const std::vector<uint8_t> bytes = TgaOf(image, topDown, runLength);
    WriteWhole(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// A texture file of the marked texture, in one of the row orders the texture readers take.
struct TextureFile {
    std::string name;
    std::function<void(const QImage&, const fs::path&)> write;
};

const TextureFile kTextureFiles[] = {
    {"bottom-up.tga",
     [](const auto& image, const auto& path) { WriteTga(image, path, false, false); }},
    {"top-down.tga",
     [](const auto& image, const auto& path) { WriteTga(image, path, true, false); }},
    {"run-length-bottom-up.tga",
     [](const auto& image, const auto& path) { WriteTga(image, path, false, true); }},
    {"run-length-top-down.tga",
     [](const auto& image, const auto& path) { WriteTga(image, path, true, true); }},
    {"bottom-up.bmp",
     [](const auto& image, const auto& path) {
         ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
     }},
    {"top-down.png",
     [](const auto& image, const auto& path) {
         ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
     }},
};

// A 3DS model that looks the same neither upside down nor mirrored: a square facing -Y (the
// camera's side), X to the right and Z up, whose texture coordinates put the top-left of the
// texture at its top-left corner; and a cyan triangle beside its upper right.
std::vector<uint8_t> MarkedModel(const std::string& texture) {
    MeshDescription square;
    square.name = "square";
    square.points = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    square.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    square.faces = {{0, 1, 2, 0}, {0, 2, 3, 0}}; // counter-clockwise seen from -Y
    square.material = "Marked";
    MeshDescription flag;
    flag.name = "flag";
    flag.points = {{1.2f, 0, 0.2f}, {2, 0, 1}, {1.2f, 0, 1}};
    flag.faces = {{0, 1, 2, 0}};
    flag.material = "Cyan";
    return Model3DS({square, flag}, {{"Marked", {1, 1, 1}, texture}, {"Cyan", {0, 1, 1}, ""}})
        .Bytes();
}

struct TPoint {
    double x = 0, y = 0;
};

// Where the marks lie in a picture, in pixels from its top left: the centre of each colour, each
// pixel weighed by how far the colour's channels stand out over the others, times its alpha; and
// the size of the box around the pixels where a colour stands out clearly.
struct TMarks {
    TPoint centres[4]; // red, green, blue, cyan
    double weights[4] = {};
    double boxSize = 0;
};

TMarks FindMarks(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    TMarks marks;
    int left = rgba.width(), top = rgba.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgba.height(); ++y) {
        const uint8_t* p = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x, p += 4) {
            const int r = p[0], g = p[1], b = p[2];
            const int standOut[4] = {r - std::max(g, b), g - std::max(r, b), b - std::max(r, g),
                                     std::min(g, b) - r};
            for (int m = 0; m < 4; ++m) {
                if (standOut[m] <= 0) {
                    continue;
                }
                const double weight = standOut[m] * p[3];
                marks.weights[m] += weight;
                marks.centres[m].x += weight * (x + 0.5);
                marks.centres[m].y += weight * (y + 0.5);
                if (standOut[m] * p[3] >= 64 * 255) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
    }
    for (int m = 0; m < 4; ++m) {
        if (marks.weights[m] > 0) {
            marks.centres[m].x /= marks.weights[m];
            marks.centres[m].y /= marks.weights[m];
        }
    }
    marks.boxSize = std::max(right - left + 1, bottom - top + 1);
    return marks;
}

// What of the model's arrangement a picture gets wrong: a mark missing, or out of its place (red
// and blue left of green, red and green above blue, cyan right of green and above blue) by at
// least a tenth of the model's size. Empty when the picture shows the model upright and the right
// way round.
std::string Misplaced(const QImage& picture) {
    const TMarks marks = FindMarks(picture);
    std::string wrong;
    const char* names[4] = {"red", "green", "blue", "cyan"};
    for (int m = 0; m < 4; ++m) {
        if (marks.weights[m] == 0) {
            wrong += std::string("no ") + names[m] + "; ";
        }
    }
    const auto& [red, green, blue, cyan] = marks.centres;
    const double margin = marks.boxSize / 10;
    const std::pair<const char*, bool> places[] = {
        {"red left of green", green.x - red.x > margin},
        {"blue left of green", green.x - blue.x > margin},
        {"red above blue", blue.y - red.y > margin},
        {"green above blue", blue.y - green.y > margin},
        {"cyan right of green", cyan.x - green.x > margin},
        {"cyan above blue", blue.y - cyan.y > margin},
    };
    for (const auto& [place, holds] : places) {
        if (!holds) {
            wrong += std::string("not ") + place + "; ";
        }
    }
    return wrong;
}

class Orientation : public MainWindowTest {
protected:
    // Writes the marked model with its texture in the given file and loads it.
    void LoadMarkedModel(const TextureFile& texture) {
        texture.write(MarkedTexture(), temporary_ / texture.name);
        const std::vector<uint8_t> model = MarkedModel(texture.name);
        const fs::path path = temporary_ / "marked.3ds";
        WriteWhole(path, {reinterpret_cast<const char*>(model.data()), model.size()});
        Form->TrackBar1->SetValue(-4); // zoomed in, as for an icon
        Form->LoadModel(path.string());
        ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
        ASSERT_TRUE(Form->UpdateTimer->isActive());
        Form->UpdateTimerTimer(); // the tick, without its delay
    }

    const TempFolder temporary_;
};

TEST_F(Orientation, EveryTextureRowOrderShowsUprightInTheViewAndThePreview) {
    for (const TextureFile& texture : kTextureFiles) {
        SCOPED_TRACE(texture.name);
        LoadMarkedModel(texture);
        EXPECT_EQ(Misplaced(Form->View->grabFramebuffer()), "") << "the view";
        EXPECT_EQ(Misplaced(ImageOf(Form->image256->Bitmap())), "") << "the 256-pixel preview";
    }
}

// Every image of every file saved, as an outside reader decodes it, shows the model as the view
// does: the .icns file's run-length encoded planes and its JPEG 2000 element, each entry of the
// .ico file, and the PNG file.
TEST_F(Orientation, EveryImageOfEverySavedFileIsUprightAsInTheView) {
    LoadMarkedModel(kTextureFiles[0]);
    ASSERT_EQ(Misplaced(Form->View->grabFramebuffer()), "") << "the view";
    for (const SavedFormat& saved : SavedFormats()) {
        SCOPED_TRACE(saved.name);
        const fs::path file = SaveThroughDialog(saved.format, temporary_ / saved.name);
        ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
        std::vector<int> sizes;
        for (const QImage& image :
             DecodedImages(saved, file, temporary_ / (saved.name + "-decoded"))) {
            sizes.push_back(image.width());
            EXPECT_EQ(Misplaced(image), "") << image.width();
        }
        EXPECT_EQ(sizes, saved.sizes);
    }
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN
