/*
 * Checks the text form of colours, a '#' and eight uppercase hex digits of alpha, red, green and
 * blue, and its parsing back. It also covers the red/blue swap and the colour properties of
 * materials and scenes that hold this text.
 */
#include "platform/color.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(ColourText, RoundTrips) {
    struct Case {
        TAlphaColor value;
        const char* text;
    };
    // The cases include zero alpha, partial alpha and all zero.
    const Case cases[] = {
        {0xFF707070, "#FF707070"}, {0xFF000000, "#FF000000"}, {0x00000000, "#00000000"},
        {0xFFEE6F8C, "#FFEE6F8C"}, {0x4F000000, "#4F000000"}, {0x80FF0102, "#80FF0102"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dxColorToStr(c.value), c.text);
        // Streams the case text so a failure names the colour.
        EXPECT_EQ(dxStrToColor(c.text), c.value) << c.text;
        EXPECT_EQ(dxStrToColor(dxColorToStr(c.value)), c.value);
    }
    // Lowercase hex parses to the same value, though dxColorToStr writes uppercase.
    EXPECT_EQ(dxStrToColor("#ffee6f8c"), 0xFFEE6F8Cu);
}

TEST(SwapColorRB, ExchangesRedAndBlueBothWays) {
    // In 0xFFEE6F8C the bytes EE and 8C change places while alpha FF and green 6F stay. Swapping
    // twice restores any value.
    EXPECT_EQ(SwapColorRB(0xFFEE6F8Cu), 0xFF8C6FEEu);
    EXPECT_EQ(SwapColorRB(SwapColorRB(0x12345678u)), 0x12345678u);
}

TEST(ColourText, MaterialsAndScenesReadAndWriteColourText) {
    TdxMesh mesh;
    // A new mesh's diffuse reads back both as text and as the matching value, and setting either
    // form updates the other.
    EXPECT_EQ(mesh.Material().Diffuse(), "#FF707070");
    EXPECT_EQ(mesh.Material().DiffuseColor(), 0xFF707070u);
    mesh.Material().SetDiffuseColor(0xFFFF7F00);
    EXPECT_EQ(mesh.Material().Diffuse(), "#FFFF7F00");
    mesh.Material().SetDiffuse("#FFEE6F8C");
    EXPECT_EQ(mesh.Material().DiffuseColor(), 0xFFEE6F8Cu);
    mesh.Material().SetAmbient("#FF303030");
    EXPECT_EQ(mesh.Material().AmbientColor(), 0xFF303030u);

    TdxScene scene;
    scene.SetBackground("#FFDFDFDF");
    EXPECT_EQ(scene.BackgroundColor(), 0xFFDFDFDFu);
    scene.SetAmbient("#FF202020");
    EXPECT_EQ(scene.Ambient(), "#FF202020");
}

} // namespace
} // namespace quorvane
