// Loads arbitrary bytes as a texture file through TdxBitmap::LoadFromFile, the whole way a model's
// texture takes: the bytes are written to a memory file that is loaded by its path. An
// EdxBitmapError is fine; a crash, a leak, a hang, any other exception, or a loaded image whose
// size is out of bounds is a finding. Every pixel of a loaded image is read, so that a buffer
// shorter than its size says is caught.
//
// Images are kept within the fuzzer's budget per input, 4 MiB decoded (stb_image's run-length TGA
// decoding takes about 150 ns a pixel under the sanitizers, against a limit of a second): Qt's
// readers refuse larger images (QImageReader's allocation limit), the loader declines a decode
// that costs more in all (the image, and what the walk over the file counts beside it, such as
// the pixels a GIF's codes stand for off its frame), and a TGA header asking for more is left out
// unless the loader refuses it anyway, as one asking for more than its file can carry.
// The loader's own limits are the texture limits (128 MiB, 16384 pixels a side), and for TGA the
// pixels the file's size can carry, which keep even the largest input of the corpus quick.

#include "platform/dx/bitmap.h"
#include "platform/file_descriptor.h"
#include "platform/image/texture_limits.h"
#include "platform/image/tga_header.h"

#include <QImageReader>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace quorvane;

constexpr int kBudgetMiB = 4;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoders' complaints about damaged files would fill the log.
    qInstallMessageHandler(&Quiet);
    QImageReader::setAllocationLimit(kBudgetMiB);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= TgaHeader::kSize) {
        const std::optional<TgaHeader> tga = ParseTgaHeader(data);
        if (tga && tga->FitsFileOf(static_cast<int64_t>(size)) &&
            tga->PixelCount() * 4 > int64_t{kBudgetMiB} << 20) {
            return 0;
        }
    }
    const FileDescriptor file(::memfd_create("texture", MFD_CLOEXEC));
    if (!file.IsOpen() || ::write(file.Get(), data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    TdxBitmap bitmap;
    try {
        bitmap.LoadFromFile("/proc/self/fd/" + std::to_string(file.Get()),
                            int64_t{kBudgetMiB} << 20);
    } catch (const EdxBitmapError&) {
        return 0;
    }
    if (!TextureSizeAllowed(bitmap.Width(), bitmap.Height())) {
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
