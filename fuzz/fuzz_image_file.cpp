// Loads arbitrary bytes as a texture file through TdxBitmap::LoadFromFile, the whole way a model's
// texture takes: the bytes are written to a memory file that is loaded by its path. An
// EdxBitmapError is fine; a crash, a leak, a hang, any other exception, or a loaded image whose
// size is out of bounds is a finding. Every pixel of a loaded image is read, so that a buffer
// shorter than its size says is caught.
//
// Images are kept within the fuzzer's budget per input: Qt's readers refuse images of more than
// 16 MiB (QImageReader's allocation limit) and a TGA image of more than 4 Mi pixels is left out
// (the loader itself takes up to 16384 pixels a side, whatever the format).

#include "platform/dx/bitmap.h"
#include "platform/dx/image_signature.h"
#include "platform/file_descriptor.h"

#include <QByteArrayView>
#include <QImageReader>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace quorvane;

constexpr int kQtBudgetMiB = 16;
constexpr int64_t kTgaBudgetPixels = int64_t{4} << 20;
constexpr int kMaxSide = 1 << 14;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoders' complaints about damaged files would fill the log.
    qInstallMessageHandler(&Quiet);
    QImageReader::setAllocationLimit(kQtBudgetMiB);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    if (!ImageFormatOf(bytes.first(std::min<qsizetype>(bytes.size(), kSignatureBytes))) &&
        size >= 16 &&
        int64_t{data[12] | data[13] << 8} * (data[14] | data[15] << 8) > kTgaBudgetPixels) {
        return 0;
    }
    const FileDescriptor file(::memfd_create("texture", MFD_CLOEXEC));
    if (!file.IsOpen() || ::write(file.Get(), data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    TdxBitmap bitmap;
    try {
        bitmap.LoadFromFile("/proc/self/fd/" + std::to_string(file.Get()));
    } catch (const EdxBitmapError&) {
        return 0;
    }
    if (bitmap.Width() < 1 || bitmap.Height() < 1 || bitmap.Width() > kMaxSide ||
        bitmap.Height() > kMaxSide) {
        std::abort();
    }
    const uint8_t* bits = static_cast<const TdxBitmap&>(bitmap).Bits();
    const size_t count = static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 4;
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += bits[i];
    }
    volatile uint32_t kept = sum;
    static_cast<void>(kept);
    return 0;
}
