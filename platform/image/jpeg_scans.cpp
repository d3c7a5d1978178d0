#include "platform/image/jpeg_scans.h"

#include "platform/image/buffered_file.h"

namespace quorvane {

namespace {

constexpr int kStartOfScan = 0xDA;
constexpr int kEndOfImage = 0xD9;

// Markers that stand alone, without a length: the restart markers and TEM.
bool StandsAlone(int marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// The offset of the marker that ends the scan data starting at offset (its 0xFF), or -1 when
// the file ends first. Inside the data, 0xFF is followed by 0 (a stuffed byte), by a restart
// marker, or by more 0xFF (fill).
int64_t EndOfScanData(BufferedFile& file, int64_t offset) {
    for (;;) {
        offset = file.Find(offset, 0xFF);
        if (offset < 0) {
            return -1;
        }
        const int next = file.At(offset + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            offset += 2;
        } else if (next == 0xFF) {
            offset += 1;
        } else {
            return next < 0 ? -1 : offset;
        }
    }
}

} // namespace

int CountJpegScans(BufferedFile& file, int limit) {
    int scans = 0;
    int64_t offset = 2; // after the start of the image
    while (scans <= limit) {
        if (file.At(offset) != 0xFF) {
            break;
        }
        while (file.At(offset) == 0xFF) {
            ++offset;
        }
        const int marker = file.At(offset++);
        if (marker < 0 || marker == kEndOfImage) {
            break;
        }
        if (StandsAlone(marker)) {
            continue;
        }
        const int high = file.At(offset);
        const int low = file.At(offset + 1);
        if (high < 0 || low < 0) {
            break;
        }
        offset += high << 8 | low;
        if (marker == kStartOfScan) {
            ++scans;
            offset = EndOfScanData(file, offset);
            if (offset < 0) {
                break;
            }
        }
    }
    return scans;
}

} // namespace quorvane
