// ICO and ICNS texture files: Qt's readers decode the first icon of a file and nothing of the
// others, so the walks judge that one: the compressed text of its PNG (which the PNG decoder
// inflates, megabytes a chunk), its size (counted however large in an ICO file, no larger than the
// format's icons in an ICNS file) and what the reader holds beside the texture. The icons
// icotool, ImageMagick, Pillow and png2icns write are read with Qt's own pixels, text stored as it
// is (exiftool's XMP packet) too; ICO files of more icons and ICNS files of more elements than
// they need, and ICNS files whose elements do not lie where their structure says (so that Qt's
// reader would find icons inside others), are refused before decoding.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/icon_entries.h"
#include "platform/image/icon_files.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/qt_pixels.h"
#include "platform/image/texture_limits.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::CompressedTextChunk;
using test::GreyPng;
using test::IcnsElement;
using test::IcnsFile;
using test::IcnsToc;
using test::IcoEntry;
using test::IcoFile;
using test::IcoHeader;
using test::StoredItxtChunk;
using test::TextChunk;
using test::ZeroPng;

using test::kModelFiles;
using test::PixelsOf;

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

// An XMP packet of about 6 KB, a history of edits as image editors keep it.
std::string XmpPacket() {
    std::string items;
    for (int i = 0; i < 100; ++i) {
        items += "<rdf:li>step " + std::to_string(i) + ": saved from the editor, " +
                 std::string(20, char('a' + i % 26)) + "</rdf:li>\n";
    }
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           "<rdf:Description rdf:about='' xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/'>"
           "<xmpMM:History><rdf:Seq>\n" +
           items +
           "</rdf:Seq></xmpMM:History></rdf:Description></rdf:RDF></x:xmpmeta>\n"
           "<?xpacket end='w'?>";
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
    // Loads each case's bytes from a file of the given name; what loads has Qt's own pixels.
    void Check(const std::vector<Case>& cases, const std::string& name) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = Write(name, c.bytes);
            TdxBitmap bitmap;
            EXPECT_EQ(LoadError(path, bitmap), c.reason.empty() ? "" : Refused(path, c.reason));
            EXPECT_EQ(bitmap.Width(), c.width);
            EXPECT_EQ(bitmap.Height(), c.height);
            if (c.reason.empty()) {
                EXPECT_TRUE(PixelsOf(bitmap) == test::ReadWithQt(path).rgba);
            }
        }
    }

    // Expects the file to load as Qt's reader reads it, at width x height.
    void ExpectQtsImage(const std::string& path, int width, int height) {
        const test::QtPixels qt = test::ReadWithQt(path);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), "");
        EXPECT_EQ(bitmap.Width(), width);
        EXPECT_EQ(bitmap.Height(), height);
        EXPECT_EQ(qt.width, width);
        EXPECT_TRUE(PixelsOf(bitmap) == qt.rgba);
    }

    // What the walker says of the bytes.
    WalkVerdict VerdictOf(WalkVerdict (*walker)(BufferedFile&), const std::string& bytes) {
        return WalkOver("walked", bytes, walker);
    }

    // A file the walker reads, with the size of the icon decoded and its decoder's peak.
    struct Counted {
        std::string name;
        std::string bytes;
        int64_t width;
        int64_t height;
        int64_t peakBytes;
    };
    // Each file read by the walker, as counted.
    void ExpectCounted(WalkVerdict (*walker)(BufferedFile&), const std::vector<Counted>& cases) {
        for (const Counted& c : cases) {
            SCOPED_TRACE(c.name);
            const WalkVerdict verdict = VerdictOf(walker, c.bytes);
            EXPECT_EQ(verdict.refusal, "");
            EXPECT_EQ(verdict.width, c.width);
            EXPECT_EQ(verdict.height, c.height);
            EXPECT_EQ(verdict.peakBytes, c.peakBytes);
        }
    }
};

// ImageMagick's ICO files of BMP icons and of a PNG icon (its 256-pixel icons), Pillow's ICO and
// ICNS files of PNG icons (the ICNS file with a table of contents and icons up to 1024 pixels),
// png2icns's ICNS file of a run-length icon and a PNG one, and icotool's ICO files of PNG icons
// stored as they are: one of 512 x 512, and one of 256 x 256 carrying a 6 KB XMP packet
// (exiftool's, stored as it is), first or after a plain one. The first icon of each file is read
// as Qt's reader reads it; a PNG icon gives the pixels of the PNG alone.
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
    Write("packet.xmp", XmpPacket());
    Shell("convert " + wall + " -resize 512x512 512.png && convert " + wall +
          " -resize 32x32 32.png && cp 256.png xmp.png && "
          "exiftool -q -overwrite_original '-xmp<=packet.xmp' xmp.png && "
          "icotool -c -o icotool-512.ico -r 512.png && icotool -c -o icotool-xmp.ico -r xmp.png "
          "&& icotool -c -o icotool-after.ico -r 32.png -r xmp.png");
    const std::string xmpPng = test::ReadWhole(folder / "xmp.png");
    ASSERT_NE(xmpPng.find("iTXtXML:com.adobe.xmp"), std::string::npos);
    ASSERT_GT(xmpPng.size() - test::ReadWhole(folder / "256.png").size(), 6000u);
    Write("xmp.icns", IcnsFile(IcnsElement("ic08", xmpPng)));
    struct Real {
        std::string name;
        int width;
        int height;
    };
    const std::vector<Real> files = {
        {"bmp-icons.ico", 64, 64},     {"png-icon.ico", 256, 256},    {"pillow.ico", 16, 16},
        {"pillow.icns", 128, 128},     {"png2icns.icns", 128, 128},   {"icotool-512.ico", 512, 512},
        {"icotool-xmp.ico", 256, 256}, {"icotool-after.ico", 32, 32}, {"xmp.icns", 256, 256},
    };
    for (const Real& file : files) {
        SCOPED_TRACE(file.name);
        ExpectQtsImage((folder / file.name).string(), file.width, file.height);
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

// The icon Qt's reader decodes, the first of the directory, holds no more than 4 KiB of
// compressed text (zTXt, and iTXt whose flag says so), before its image data or after it; its
// other text, and the text of the other icons, cost nothing but their bytes. It loads at the
// size its PNG gives, whatever the directory says. A file holds no more than 256 icons.
TEST_F(IconFiles, AnIcoFileIsJudgedByTheIconItsReaderDecodes) {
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
    const auto withText = [](const std::string& chunks, bool after = false) {
        return IcoFile({{16, 16, GreyPng(16, 16, chunks, after)}});
    };
    const std::string tooMuch = GreyPng(16, 16, CompressedTextChunk("zTXt", 4097));
    std::string endless = png; // a header of 2^32 - 1 pixels a side
    endless.replace(16, 8, std::string(8, '\xFF'));
    const std::vector<Case> cases = {
        {"64 KiB of tEXt", withText(TextChunk(65536)), 16, 16},
        {"64 KiB of iTXt stored as it is", withText(StoredItxtChunk(65536)), 16, 16},
        {"4 KiB of zTXt", withText(CompressedTextChunk("zTXt", 4096)), 16, 16},
        {"a byte more", withText(CompressedTextChunk("zTXt", 4097)), 0, 0, kTooMuchText},
        {"a byte more of compressed iTXt", withText(CompressedTextChunk("iTXt", 4097)), 0, 0,
         kTooMuchText},
        {"4 KiB in a zTXt and a compressed iTXt, and a byte more",
         withText(CompressedTextChunk("zTXt", 2048) + CompressedTextChunk("iTXt", 2049)), 0, 0,
         kTooMuchText},
        {"a byte more, after the image data", withText(CompressedTextChunk("zTXt", 4097), true), 0,
         0, kTooMuchText},
        {"deflated text of megabytes", IcoFile({{16, 16, test::TextPng(8, 1 << 20)}}), 0, 0,
         kTooMuchText},
        {"too much text in the icon not read", IcoFile({{16, 16, png}, {16, 16, tooMuch}}), 16, 16},
        {"too much text in the icon read", IcoFile({{16, 16, tooMuch}, {16, 16, png}}), 0, 0,
         kTooMuchText},
        {"256 x 256 in an entry of 16 x 16", IcoFile({{16, 16, GreyPng(256, 256)}}), 256, 256},
        {"2048 x 1 in an entry of 0 x 1", IcoFile({{0, 1, GreyPng(2048, 1)}}), 2048, 1},
        {"2^32 - 1 pixels a side", IcoFile({{16, 16, endless}}), 0, 0, "too large"},
        {"256 icons of the same bytes", sameIcon(256), 16, 16},
        {"257 icons", sameIcon(257), 0, 0, "more icons than an icon file needs"},
    };
    Check(cases, "icon.ico");
}

// What the walk counts of the icon decoded: the size its PNG's header gives, and beside the
// texture the icon's bytes, which the reader reads whole, and the PNG reader's own image where
// its pixels are not four bytes (8 bytes for 16-bit samples, 1 for grey ones of 8 bits). A
// bitmap icon is decoded at the size the reader tells, and counted at nothing more.
TEST_F(IconFiles, TheIcoWalkCountsThePngOfTheIconDecoded) {
    const std::string grey = GreyPng(64, 48);
    const std::string rgba = ZeroPng(64, 48, 8, 6);
    const std::string deep = ZeroPng(64, 48, 16, 2);
    std::string bitmap(40 + 16 * 16 * 4 + 16 * 4, '\0');
    bitmap[0] = 40;
    std::string endless = grey; // a header of 2^32 - 1 pixels a side, beyond every limit
    endless.replace(16, 8, std::string(8, '\xFF'));
    const std::vector<Counted> cases = {
        {"an 8-bit grey PNG", IcoFile({{16, 16, grey}}), 64, 48, int64_t(grey.size()) + 64 * 48},
        {"an 8-bit RGBA PNG", IcoFile({{16, 16, rgba}}), 64, 48, int64_t(rgba.size())},
        {"a 16-bit RGB PNG", IcoFile({{16, 16, deep}, {16, 16, grey}}), 64, 48,
         int64_t(deep.size()) + 8 * 64 * 48},
        {"a bitmap icon before a PNG one", IcoFile({{16, 16, bitmap}, {16, 16, deep}}), 0, 0, 0},
        {"a PNG of 2^32 - 1 pixels a side, beyond the limits", IcoFile({{16, 16, endless}}),
         kMaxTextureSide + 1, kMaxTextureSide + 1, int64_t(endless.size())},
    };
    ExpectCounted(&IcoVerdict, cases);
}

// The icon Qt's ICNS reader decodes is the first element of an icon's type, a PNG or a run-length
// or raw icon, inside containers too: a PNG one there is no larger than 1024 pixels a side and
// holds no more than 4 KiB of compressed text; the PNGs it does not decode cost nothing. A file
// holds no more than 64 elements, those in containers counted too.
TEST_F(IconFiles, AnIcnsFileIsJudgedByTheIconItsReaderDecodes) {
    const std::string icon = IcnsElement("ic07", GreyPng(16, 16));
    const std::string empty = IcnsElement("zzzz", "");
    std::string padding; // 62 empty elements
    for (int i = 0; i < 62; ++i) {
        padding += empty;
    }
    const std::string heavy = GreyPng(16, 16, CompressedTextChunk("zTXt", 4097));
    const std::string text = IcnsElement("ic07", heavy);
    const std::vector<Case> cases = {
        {"1024 x 1024", IcnsFile(IcnsElement("ic10", GreyPng(1024, 1024))), 1024, 1024},
        {"1025 x 1", IcnsFile(IcnsElement("ic10", GreyPng(1025, 1))), 0, 0, kTooLargeIcns},
        {"1 x 1025", IcnsFile(IcnsElement("ic10", GreyPng(1, 1025))), 0, 0, kTooLargeIcns},
        {"1025 x 1 after the icon decoded", IcnsFile(icon + IcnsElement("ic10", GreyPng(1025, 1))),
         16, 16},
        {"64 KiB of text stored as it is",
         IcnsFile(IcnsElement("ic07", GreyPng(16, 16, StoredItxtChunk(65536)))), 16, 16},
        {"4 KiB of compressed text",
         IcnsFile(IcnsElement("ic07", GreyPng(16, 16, CompressedTextChunk("zTXt", 4096)))), 16, 16},
        {"a byte more", IcnsFile(text), 0, 0, kTooMuchText},
        {"a byte more after the icon decoded", IcnsFile(icon + text), 16, 16},
        {"a byte more, in an element of any icon's type",
         IcnsFile(IcnsElement("zzzz", heavy) + icon), 0, 0, kTooMuchText},
        {"a byte more, in an element of no icon's type",
         IcnsFile(IcnsElement("1234", heavy) + icon), 16, 16},
        {"a byte more, in a container", IcnsFile(IcnsElement("tile", text) + icon), 0, 0,
         kTooMuchText},
        {"a byte more, in a container after the icon decoded",
         IcnsFile(icon + IcnsElement("tile", text)), 16, 16},
        {"a byte more, in a container after its first icon",
         IcnsFile(IcnsElement("tile", icon + text) + icon), 16, 16},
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

// What the walk counts of an ICNS file, whose reader tells no size: the largest PNG icon it may
// decode, and 128 x 128, the largest of the other icons, where one of them comes first.
TEST_F(IconFiles, TheIcnsWalkCountsTheLargestIconItsReaderMayDecode) {
    const std::string grey = GreyPng(64, 48);
    const std::string rgba = ZeroPng(32, 32, 8, 6);
    const std::string runLength = IcnsElement("is32", std::string(774, '\x7F'));
    const std::vector<Counted> cases = {
        {"a PNG icon", IcnsFile(IcnsElement("ic07", grey)), 64, 48, int64_t(grey.size()) + 64 * 48},
        {"a PNG icon and a larger one",
         IcnsFile(IcnsElement("ic07", grey) + IcnsElement("ic08", GreyPng(256, 256))), 64, 48,
         int64_t(grey.size()) + 64 * 48},
        {"a run-length icon alone", IcnsFile(runLength), 128, 128, 0},
        {"a run-length icon before a PNG one", IcnsFile(runLength + IcnsElement("ic07", grey)), 128,
         128, int64_t(grey.size()) + 64 * 48},
        {"a PNG icon in a container, then another",
         IcnsFile(IcnsElement("tile", IcnsElement("ic07", rgba)) + IcnsElement("ic08", grey)), 64,
         48, int64_t(grey.size()) + 64 * 48},
        {"elements of no icon", IcnsFile(IcnsElement("1234", grey) + IcnsElement("icnV", "abcd")),
         0, 0, 0},
    };
    ExpectCounted(&IcnsVerdict, cases);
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
    std::string longText = png.substr(0, 33) + "\xFF\xFF\xFF\xFFzTXt" + png.substr(33);
    std::string longItxt = png.substr(0, 33) + "\xFF\xFF\xFF\xFFiTXtComment" + png.substr(33);
    struct Walked {
        std::string name;
        WalkVerdict (*walker)(BufferedFile&);
        std::string bytes;
        std::string refusal;
    };
    const std::vector<Walked> cases = {
        {"an ICO icon at 2^32 - 1 of 2^32 - 1 bytes", &IcoVerdict,
         IcoHeader(1) + IcoEntry(16, 16, 0xFFFFFFFF, 0xFFFFFFFF) + png, ""},
        {"an ICO icon of 0 bytes", &IcoVerdict, IcoHeader(1) + IcoEntry(16, 16, 0, 22) + png, ""},
        {"an ICO icon running past the end", &IcoVerdict,
         IcoHeader(1) + IcoEntry(16, 16, 0x7FFFFFFF, 22) +
             GreyPng(16, 16, CompressedTextChunk("zTXt", 5000)),
         ""},
        {"an ICO icon over the directory", &IcoVerdict,
         IcoHeader(1) + IcoEntry(16, 16, 22 + static_cast<uint32_t>(png.size()), 0) + png, ""},
        {"an ICO file of 0 icons", &IcoVerdict, IcoHeader(0) + png, ""},
        {"a directory cut short", &IcoVerdict, IcoHeader(3) + IcoEntry(16, 16, 0, 0), ""},
        {"compressed text of 2^32 - 1 bytes", &IcoVerdict, IcoFile({{16, 16, longText}}),
         kTooMuchText},
        {"an iTXt chunk of 2^32 - 1 bytes, its compression flag clear", &IcoVerdict,
         IcoFile({{16, 16, longItxt}}), ""},
        {"an ICNS element of 2^32 - 1 bytes", &IcnsVerdict,
         IcnsFile(IcnsElement("ic07", png) + std::string("zzzz\xFF\xFF\xFF\xFF", 8)), kMisplaced},
        {"an ICNS element of 0 bytes", &IcnsVerdict,
         IcnsFile(std::string("zzzz\0\0\0\0", 8) + IcnsElement("ic07", png)), kMisplaced},
        {"an ICNS header alone", &IcnsVerdict, IcnsFile(""), ""},
    };
    for (const Walked& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerdictOf(c.walker, c.bytes).refusal, c.refusal);
    }
    const std::string ico = IcoFile(
        {{16, 16, GreyPng(16, 16, CompressedTextChunk("iTXt", 100))}, {32, 32, GreyPng(32, 32)}});
    for (size_t size = 0; size < ico.size(); ++size) {
        EXPECT_EQ(VerdictOf(&IcoVerdict, ico.substr(0, size)).refusal, "") << size << " bytes";
    }
    const std::string small = IcnsElement("ic07", GreyPng(16, 16, TextChunk(100)));
    const std::string icns = IcnsFile(IcnsToc({small}) + IcnsElement("tile", small) + small);
    for (size_t size = 0; size < icns.size(); ++size) {
        const std::string refusal = VerdictOf(&IcnsVerdict, icns.substr(0, size)).refusal;
        EXPECT_TRUE(size < 8 ? refusal.empty() : refusal == kMisplaced)
            << size << " bytes: " << refusal;
    }
}

} // namespace
} // namespace quorvane
