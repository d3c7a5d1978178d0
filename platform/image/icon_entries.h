#pragma once

#include "platform/image/walk_verdict.h"

#include <cstdint>

namespace quorvane {

class BufferedFile;

// Qt's ICO and ICNS readers decode one icon of a file for a plain read, the first, and nothing of
// the others. An icon stored as a PNG goes whole into memory and to the PNG reader, which inflates
// every compressed text chunk (zTXt, and iTXt whose compression flag is set; each to megabytes)
// and keeps it with the image, and decodes the PNG at whatever size its own header gives, while
// the ICO reader tells the size of the file's directory and the ICNS reader tells none. So the
// walks find the icon that is decoded and count what its PNG costs: its size as the verdict's, the
// icon's bytes and the PNG reader's image beside the texture as the peak. The PNG may hold no more
// compressed text than an icon needs (none, or a few short notes): text stored as it is, such as
// the XMP packet exiftool writes, costs only its bytes in the file.
constexpr int64_t kMaxIconTextBytes = 4096;
// The largest ICNS icon (ic10: 512 x 512 at twice the pixels a side).
constexpr int64_t kMaxIcnsSide = 1024;
// The largest icon Qt's ICNS reader decodes from other data than a PNG (it32, run-length coded).
constexpr int64_t kMaxIcnsRawSide = 128;
// Icons an ICO file may hold. Real files hold a few sizes at a few depths each, rarely more than
// twenty icons.
constexpr int kMaxIcoEntries = 256;
// Elements an ICNS file may hold. Real files hold up to about twenty (one or two for each of the
// dozen icon sizes, a table of contents, a version), and no more than the format's forty or so
// types of element, each once. Qt's reader takes tens of microseconds over each element, however
// small: a file of a megabyte of empty elements takes seconds.
constexpr int kMaxIcnsElements = 64;

// What decoding the ICO (or CUR) file costs, or why it is refused. After the header (reserved 0,
// type 1 or 2, the number of icons) the directory gives each icon's bytes by offset and length.
// The file is refused when it holds more than kMaxIcoEntries icons. Qt's reader decodes the first
// icon, when its bytes lie within the file: where they are a PNG (they start with the signature),
// its chunks are walked within them, and it is refused for more than kMaxIconTextBytes of
// compressed text, and counted at the size its header gives, however large (icotool stores a PNG
// of 512 x 512 as it is). A bitmap icon is decoded at the directory's size, or at most 256 x 256
// where the directory gives 0, which the reader tells.
WalkVerdict IcoVerdict(BufferedFile& file);

// What decoding the ICNS file costs, or why it is refused. The file is "icns" and its length, then
// elements, each a type, a length and data, end to end; the lengths count the 8-byte headers.
// Qt's reader reads elements where the file's structure sends it: to the end of the file whatever
// the length says, inside the containers of icon variants (tile, over, open, drop, odrp), and at
// the offsets a table of contents (TOC, the first element) adds up; where that structure is off,
// it may read elements inside others. So the file is refused unless its length is the file's, its
// elements fill it end to end (each with a type and a length of 8 bytes or more), those of each
// container fill the container, and the entries of the table of contents give the types and
// lengths of the elements after it, in order; as every encoder writes them. It is refused when it
// holds more than kMaxIcnsElements elements, those in containers counted too.
//
// The icon decoded is the first element the reader takes for an icon: one whose type has the
// form of an icon's (letters, then up to two digits and up to two of '#', 'm' and 'k') and whose
// data is a PNG, or a run-length or raw icon of the type's size, at most kMaxIcnsRawSide a side.
// With a table of contents the reader does not enter containers, without one it does: so the PNG
// icons it may decode are the first one in a container before any other, and the first one
// outside them. Each is refused when its header gives more than kMaxIcnsSide pixels a side or
// it holds more than kMaxIconTextBytes of compressed text; the verdict counts the largest of them,
// and of kMaxIcnsRawSide where another icon comes before them.
WalkVerdict IcnsVerdict(BufferedFile& file);

} // namespace quorvane
