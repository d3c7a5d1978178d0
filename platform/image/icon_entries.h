#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

class BufferedFile;

// Qt's ICO and ICNS readers hand an icon stored as a PNG to the PNG reader, which inflates every
// compressed text chunk (each to megabytes) and keeps it with the image, and decodes the PNG at
// whatever size its own header gives, while the reader tells the size the icon file gives. So
// such a PNG may hold no more text than an icon needs (none, or a few short notes such as a date)
// and be no larger than the icons of its file.
constexpr int64_t kMaxIconTextBytes = 4096;
// The largest ICO icon (its directory gives sizes of a byte, 0 for 256).
constexpr int64_t kMaxIcoSide = 256;
// The largest ICNS icon (ic10: 512 x 512 at twice the pixels a side).
constexpr int64_t kMaxIcnsSide = 1024;
// Icons an ICO file may hold. Real files hold a few sizes at a few depths each, rarely more than
// twenty icons; each PNG icon is walked over.
constexpr int kMaxIcoEntries = 256;
// Elements an ICNS file may hold. Real files hold up to about twenty (one or two for each of the
// dozen icon sizes, a table of contents, a version), and no more than the format's forty or so
// types of element, each once. Qt's reader takes tens of microseconds over each element, however
// small: a file of a megabyte of empty elements takes seconds.
constexpr int kMaxIcnsElements = 64;

// Why the ICO (or CUR) file would cost far more to decode than it holds, or empty when it may be
// decoded. After the header (reserved 0, type 1 or 2, the number of icons) the directory gives
// each icon's bytes by offset and length; the icons of a file are refused when there are more
// than kMaxIcoEntries of them, and an icon is refused when it is a PNG (its bytes start with
// the signature) whose header gives more than kMaxIcoSide pixels a side or whose text chunks hold
// more than kMaxIconTextBytes in all. The PNG's chunks are walked within the icon's bytes; icons
// that run past the end of the file are not read by Qt's reader and not walked. Icons given the
// same bytes are walked once; icons walked over more bytes in all than the file holds overlap one
// another, which no real file's icons do, and are refused rather than walked again and again.
std::string IcoRefusal(BufferedFile& file);

// Why the ICNS file would cost far more to decode than it holds, or empty when it may be decoded.
// The file is "icns" and its length, then elements, each a type, a length and data, end to end;
// the lengths count the 8-byte headers. Qt's reader reads elements where the file's structure
// sends it: to the end of the file whatever the length says, inside the containers of icon
// variants (tile, over, open, drop, odrp), and at the offsets a table of contents (TOC, the
// first element) adds up; where that structure is off, it may read elements inside others. So
// the file is refused unless its length is the file's, its elements fill it end to end (each with
// a type and a length of 8 bytes or more), those of each container fill the container, and the
// entries of the table of contents give the types and lengths of the elements after it, in
// order; as every encoder writes them. It is refused when it holds more than kMaxIcnsElements
// elements, those in containers counted too; and when an element's data is a PNG whose header
// gives more than kMaxIcnsSide pixels a side or whose text chunks hold more than
// kMaxIconTextBytes in all.
std::string IcnsRefusal(BufferedFile& file);

} // namespace quorvane
