#include "platform/text.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(TextAscii, LowerCasesOnlyTheAsciiLetters) {
    EXPECT_EQ(LowerCaseAscii("Model_01.3DS"), "model_01.3ds");
    EXPECT_EQ(LowerCaseAscii("@[`{"), "@[`{"); // the neighbours of A-Z and a-z
    // Bytes of other scripts stay as they are, whatever the locale says about them.
    EXPECT_EQ(LowerCaseAscii("\xC3\x84RGER.TGA"), "\xC3\x84rger.tga");
}

TEST(TextAscii, ComparesIgnoringAsciiCaseOnly) {
    EXPECT_TRUE(SameTextAscii("Wood.TGA", "wood.tga"));
    EXPECT_TRUE(SameTextAscii("", ""));
    EXPECT_FALSE(SameTextAscii("wood.tga", "wood.tg"));
    EXPECT_FALSE(SameTextAscii("wood", "wood "));
    EXPECT_FALSE(SameTextAscii("\xC3\x84", "\xC3\xA4")); // not ASCII: compared as it stands
}

TEST(TextAscii, LowerExtensionTakesTheLastDotOfTheName) {
    struct Case {
        const char* fileName;
        const char* extension;
    };
    const Case cases[] = {
        {"/models/ship.3DS", ".3ds"}, {"/models/ship.Md3", ".md3"},
        {"ship.tar.GZ", ".gz"},       {"/models/ship", ""},
        {"/models.old/ship", ""},     {"/models/.hidden", ".hidden"},
        {"/models/ship.", "."},       {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LowerExtension(c.fileName), c.extension) << c.fileName;
    }
}

} // namespace
} // namespace quorvane
