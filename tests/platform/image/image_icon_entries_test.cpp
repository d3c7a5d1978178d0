// ICO and ICNS texture files: the icons ImageMagick, Pillow and png2icns write are read, while a
// PNG icon larger than its file's icons or carrying more text than an icon needs (which the PNG
// decoder would inflate, megabytes a chunk), an ICO file of more icons or an ICNS file of more
// elements than they need, and an ICNS file whose elements do not lie where its structure says
// (so that Qt's reader would find icons inside others) are refused before decoding.
#include "platform/dx/bitmap.h"
#include "platform/file_descriptor.h"
#include "platform/image/buffered_file.h"
#include "platform/image/icon_entries.h"
#include "platform/image/icon_files.h"
#include "platform/image/image_file_fixture.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::GreyPng;
using test::IcnsElement;
using test::IcnsFile;
using test::IcnsToc;
using test::IcoEntry;
using test::IcoFile;
using test::IcoHeader;

using test::kModelFiles;
using test::PixelsOf;

constexpr char kTooLargeIco[] = "an icon image larger than 256 pixels a side";
constexpr char kTooLargeIcns[] = "an icon image larger than 1024 pixels a side";
constexpr char kTooMuchText[] = "an icon image with more text than an icon needs";
constexpr char kMisplaced[] = "icon elements that do not lie end to end";
constexpr char kUnmatched[] = "a table of contents that does not match the icon file";

uint32_t U32LE(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// A file of bytes and the size LoadFromFile reads from it, or the reason it is refused.
struct Case {
    std::string name;
    std::string bytes;
    int width; // the width and height loaded; 0 where refused
    int height;
    std::string reason = "";
};

class IconFiles : public test::ImageFileTest {
protected:
    // Loads each case's bytes from a file of the given name.
    void Check(const std::vector<Case>& cases, const std::string& name) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = Write(name, c.bytes);
            TdxBitmap bitmap;
            EXPECT_EQ(LoadError(path, bitmap),
                      c.reason.empty() ? ""
                                       : "Cannot read the image \"" + path + "\": " + c.reason);
            EXPECT_EQ(bitmap.Width(), c.width);
            EXPECT_EQ(bitmap.Height(), c.height);
        }
    }

    // What the walker says of the bytes.
    std::string RefusalOf(std::string (*walker)(BufferedFile&), const std::string& bytes) {
        const std::string path = Write("walked", bytes);
        const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_TRUE(fd.IsOpen());
        BufferedFile file(fd.Get(), static_cast<int64_t>(bytes.size()));
        return walker(file);
    }
};

// ImageMagick's ICO files of BMP icons and of a PNG icon (its 256-pixel icons), Pillow's ICO and
// ICNS files of PNG icons (the ICNS file with a table of contents and icons up to 1024 pixels),
// and png2icns's ICNS file of a run-length icon and a JPEG 2000 one. The first icon of each file
// is read; a PNG icon gives the pixels of the PNG alone.
TEST_F(IconFiles, IconsAsEncodersWriteThemAreRead) {
    const std::string faerie = "'" + (kModelFiles / "MD2/faerie2.bmp").string() + "'";
    const std::string arrow =
        "'" + (kModelFiles / "glTF2/textureTransform/Arrow.png").string() + "'";
    const std::string wall = "'" + (kModelFiles / "3DS/test.png").string() + "'";
    Shell("convert " + faerie + " -define icon:auto-resize=64,48,32,16 bmp-icons.ico");
    Shell("convert " + arrow + " -define icon:auto-resize=256 png-icon.ico");
    Shell("/usr/bin/python3 -c \"import sys; from PIL import Image; "
          "Image.open(sys.argv[1]).save('pillow.ico'); "
          "Image.open(sys.argv[1]).save('pillow.icns')\" " +
          wall);
    Shell("convert " + wall + " -resize 128x128 128.png && convert " + wall +
          " -resize 256x256 256.png && png2icns png2icns.icns 128.png 256.png >/dev/null");
    struct Real {
        std::string name;
        int width;
        int height;
    };
    const std::vector<Real> files = {
        {"bmp-icons.ico", 64, 64}, {"png-icon.ico", 256, 256},  {"pillow.ico", 16, 16},
        {"pillow.icns", 128, 128}, {"png2icns.icns", 128, 128},
    };
    for (const Real& file : files) {
        SCOPED_TRACE(file.name);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError((folder / file.name).string(), bitmap), "");
        EXPECT_EQ(bitmap.Width(), file.width);
        EXPECT_EQ(bitmap.Height(), file.height);
    }
    const std::string icon = test::ReadWhole(folder / "png-icon.ico");
    ASSERT_EQ(icon.compare(U32LE(icon, 18), 8, "\x89PNG\r\n\x1A\n"), 0);
    const std::string png = Write("png-icon.png", icon.substr(U32LE(icon, 18), U32LE(icon, 14)));
    TdxBitmap fromIcon;
    fromIcon.LoadFromFile((folder / "png-icon.ico").string());
    TdxBitmap fromPng;
    fromPng.LoadFromFile(png);
    EXPECT_TRUE(PixelsOf(fromIcon) == PixelsOf(fromPng));
}

// A PNG icon of an ICO file is no larger than 256 pixels a side, whatever size the directory
// gives, and holds no more than 4 KiB of text in all, before its image data or after it; every
// icon is walked over, not only the one read. The 256 icons a file may have are walked once when
// they are the same bytes; icons over bytes of one another are refused.
TEST_F(IconFiles, AnIcoFileIsRefusedForWhatItsPngIconsHold) {
    const std::string png = GreyPng(16, 16);
    const uint32_t length = static_cast<uint32_t>(png.size());
    // A directory of count entries, all of the icon after it.
    const auto sameIcon = [&](int count) {
        std::string bytes = IcoHeader(count);
        for (int i = 0; i < count; ++i) {
            bytes += IcoEntry(16, 16, length, static_cast<uint32_t>(6 + 16 * count));
        }
        return bytes + png;
    };
    const std::string overlapping =
        IcoHeader(2) + IcoEntry(16, 16, length, 38) + IcoEntry(16, 16, length - 12, 38) + png;
    const std::vector<Case> cases = {
        {"256 x 256 in an entry of 16 x 16", IcoFile({{16, 16, GreyPng(256, 256)}}), 256, 256},
        {"257 x 1", IcoFile({{0, 1, GreyPng(257, 1)}}), 0, 0, kTooLargeIco},
        {"1 x 257", IcoFile({{1, 0, GreyPng(1, 257)}}), 0, 0, kTooLargeIco},
        {"2048 x 2048 in an entry of 16 x 16", IcoFile({{16, 16, GreyPng(2048, 2048)}}), 0, 0,
         kTooLargeIco},
        {"4 KiB of text", IcoFile({{16, 16, GreyPng(16, 16, 4096)}}), 16, 16},
        {"a byte more", IcoFile({{16, 16, GreyPng(16, 16, 4097)}}), 0, 0, kTooMuchText},
        {"a byte more, after the image data", IcoFile({{16, 16, GreyPng(16, 16, 4097, true)}}), 0,
         0, kTooMuchText},
        {"4 KiB in two chunks and a byte more",
         IcoFile({{16, 16,
                   test::ZeroPng(16, 16, 8, 0, test::TextChunk(2048) + test::TextChunk(2049))}}),
         0, 0, kTooMuchText},
        {"deflated text of megabytes", IcoFile({{16, 16, test::TextPng(8, 1 << 20)}}), 0, 0,
         kTooMuchText},
        {"too much text in the icon not read",
         IcoFile({{16, 16, png}, {16, 16, GreyPng(16, 16, 4097)}}), 0, 0, kTooMuchText},
        {"256 icons of the same bytes", sameIcon(256), 16, 16},
        {"257 icons", sameIcon(257), 0, 0, "more icons than an icon file needs"},
        {"two icons over the same bytes", overlapping, 0, 0, "icon images overlapping one another"},
    };
    Check(cases, "icon.ico");
}

// A PNG element of an ICNS file is no larger than 1024 pixels a side and holds no more than 4 KiB
// of text, wherever it lies; a file holds no more than 64 elements, those in containers of icon
// variants counted too.
TEST_F(IconFiles, AnIcnsFileIsRefusedForItsElementsAndWhatItsPngIconsHold) {
    const std::string icon = IcnsElement("ic07", GreyPng(16, 16));
    const std::string empty = IcnsElement("zzzz", "");
    std::string padding; // 62 empty elements
    for (int i = 0; i < 62; ++i) {
        padding += empty;
    }
    const std::string text = IcnsElement("ic07", GreyPng(16, 16, 4097));
    const std::vector<Case> cases = {
        {"1024 x 1024", IcnsFile(IcnsElement("ic10", GreyPng(1024, 1024))), 1024, 1024},
        {"1025 x 1", IcnsFile(IcnsElement("ic10", GreyPng(1025, 1))), 0, 0, kTooLargeIcns},
        {"1 x 1025", IcnsFile(IcnsElement("ic10", GreyPng(1, 1025))), 0, 0, kTooLargeIcns},
        {"4 KiB of text", IcnsFile(IcnsElement("ic07", GreyPng(16, 16, 4096))), 16, 16},
        {"a byte more", IcnsFile(text), 0, 0, kTooMuchText},
        {"a byte more, in an element of no icon type",
         IcnsFile(icon + IcnsElement("zzzz", GreyPng(16, 16, 4097))), 0, 0, kTooMuchText},
        {"a byte more, in a container", IcnsFile(IcnsElement("tile", text)), 0, 0, kTooMuchText},
        {"deflated text of megabytes", IcnsFile(IcnsElement("ic07", test::TextPng(8, 1 << 20))), 0,
         0, kTooMuchText},
        {"64 elements", IcnsFile(padding + empty + icon), 16, 16},
        {"65 elements", IcnsFile(padding + empty + empty + icon), 0, 0,
         "more elements than an icon file needs"},
        {"64 elements, 61 in a container",
         IcnsFile(empty + IcnsElement("tile", padding.substr(8)) + icon), 16, 16},
        {"65 elements, 62 in a container", IcnsFile(empty + IcnsElement("tile", padding) + icon), 0,
         0, "more elements than an icon file needs"},
    };
    Check(cases, "icon.icns");
}

// Qt's reader reads elements where the file's structure sends it: past the length the file gives,
// and at the offsets its table of contents adds up. So elements lie end to end over the whole
// file, and those of a container over the whole container, and the table names the elements that
// follow it; a file laid out otherwise is refused, even when it hides no icon.
TEST_F(IconFiles, AnIcnsFileIsReadOnlyWhereItsElementsLieEndToEnd) {
    const std::string small = IcnsElement("ic07", GreyPng(16, 16));
    const std::string large = IcnsElement("ic08", GreyPng(64, 48));
    const std::string empty = IcnsElement("zzzz", "");
    // A table whose first entry is shorter than the element it names: the second entry, of the
    // type and length of the second element, starts inside the first, at an icon it holds.
    std::string hiding = IcnsToc({IcnsElement("zzzz", std::string(24, '\0')), large});
    hiding += IcnsElement("zzzz", std::string(32, '\0') + large.substr(8)) + large;
    std::string shortContents = IcnsToc({small});
    shortContents.replace(4, 4, std::string("\0\0\0\x0C", 4));
    shortContents.resize(12);
    std::string cutElement = small;
    cutElement.replace(4, 4, std::string("\0\0\0\x04", 4));
    std::string pastContainer = IcnsElement("tile", small);
    pastContainer.replace(12, 4, std::string("\0\0\x01\x00", 4));
    const std::vector<Case> cases = {
        {"a table of all elements", IcnsFile(IcnsToc({small, large}) + small + large), 16, 16},
        {"a table of the first element", IcnsFile(IcnsToc({large}) + large + small), 64, 48},
        {"an empty container", IcnsFile(IcnsElement("tile", "") + small), 16, 16},
        {"an element after the length the file gives", IcnsFile(small) + large, 0, 0, kMisplaced},
        {"a length past the end of the file", IcnsFile(small).substr(0, 40), 0, 0, kMisplaced},
        {"an element shorter than its header", IcnsFile(cutElement + large), 0, 0, kMisplaced},
        {"an element of type 0", IcnsFile(std::string(4, '\0') + small.substr(4)), 0, 0,
         kMisplaced},
        {"an element running past the end of its container", IcnsFile(pastContainer + large), 0, 0,
         kMisplaced},
        {"a container with bytes left over", IcnsFile(IcnsElement("tile", small + "abcd")), 0, 0,
         kMisplaced},
        {"a table hiding an icon inside an element", IcnsFile(hiding), 0, 0, kUnmatched},
        {"a table of more elements than follow it", IcnsFile(IcnsToc({small, large}) + small), 0, 0,
         kUnmatched},
        {"a table naming another type", IcnsFile(IcnsToc({small}) + large), 0, 0, kUnmatched},
        {"a table of part of an entry", IcnsFile(shortContents + small), 0, 0, kUnmatched},
        {"a table after the first element", IcnsFile(empty + IcnsToc({large}) + small), 16, 16},
    };
    Check(cases, "icon.icns");
}

// Offsets and lengths of zero or of 2^32 - 1, and files cut anywhere, end the walks without
// reading past the file.
TEST_F(IconFiles, AnyLengthsAndCutsEndTheWalks) {
    const std::string png = GreyPng(16, 16);
    std::string longText = png.substr(0, 33) + "\xFF\xFF\xFF\xFFtEXt" + png.substr(33);
    struct Walked {
        std::string name;
        std::string (*walker)(BufferedFile&);
        std::string bytes;
        std::string refusal;
    };
    const std::vector<Walked> cases = {
        {"an ICO icon at 2^32 - 1 of 2^32 - 1 bytes", &IcoRefusal,
         IcoHeader(1) + IcoEntry(16, 16, 0xFFFFFFFF, 0xFFFFFFFF) + png, ""},
        {"an ICO icon of 0 bytes", &IcoRefusal, IcoHeader(1) + IcoEntry(16, 16, 0, 22) + png, ""},
        {"an ICO icon running past the end", &IcoRefusal,
         IcoHeader(1) + IcoEntry(16, 16, 0x7FFFFFFF, 22) + GreyPng(16, 16, 5000), ""},
        {"an ICO icon over the directory", &IcoRefusal,
         IcoHeader(1) + IcoEntry(16, 16, 22 + static_cast<uint32_t>(png.size()), 0) + png, ""},
        {"an ICO file of 0 icons", &IcoRefusal, IcoHeader(0) + png, ""},
        {"a directory cut short", &IcoRefusal, IcoHeader(3) + IcoEntry(16, 16, 0, 0), ""},
        {"text of 2^32 - 1 bytes", &IcoRefusal, IcoFile({{16, 16, longText}}), kTooMuchText},
        {"an ICNS element of 2^32 - 1 bytes", &IcnsRefusal,
         IcnsFile(IcnsElement("ic07", png) + std::string("zzzz\xFF\xFF\xFF\xFF", 8)), kMisplaced},
        {"an ICNS element of 0 bytes", &IcnsRefusal,
         IcnsFile(std::string("zzzz\0\0\0\0", 8) + IcnsElement("ic07", png)), kMisplaced},
        {"an ICNS header alone", &IcnsRefusal, IcnsFile(""), ""},
    };
    for (const Walked& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusalOf(c.walker, c.bytes), c.refusal);
    }
    const std::string ico = IcoFile({{16, 16, GreyPng(16, 16, 100)}, {32, 32, GreyPng(32, 32)}});
    for (size_t size = 0; size < ico.size(); ++size) {
        EXPECT_EQ(RefusalOf(&IcoRefusal, ico.substr(0, size)), "") << size << " bytes";
    }
    const std::string small = IcnsElement("ic07", GreyPng(16, 16, 100));
    const std::string icns = IcnsFile(IcnsToc({small}) + IcnsElement("tile", small) + small);
    for (size_t size = 0; size < icns.size(); ++size) {
        const std::string refusal = RefusalOf(&IcnsRefusal, icns.substr(0, size));
        EXPECT_TRUE(size < 8 ? refusal.empty() : refusal == kMisplaced)
            << size << " bytes: " << refusal;
    }
}

} // namespace
} // namespace quorvane
