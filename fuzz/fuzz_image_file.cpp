// Loads arbitrary bytes as a texture file through TdxBitmap::LoadFromFile, the whole way a model's
// texture takes: the bytes are written to a memory file that is loaded by its path. An
// EdxBitmapError is fine; a crash, a leak, a hang, any other exception, or a loaded image whose
// size is out of bounds is a finding. Every pixel of a loaded image is read, so that a buffer
// shorter than its size says is caught.
//
// Decodes are held to the fuzzer's budget per input, 4 MiB of cost (DecodeCostBytes, the
// loader's mostBytes: stb_image's run-length TGA decoding takes about 150 ns a pixel under the
// sanitizers, against a limit of a second): an image whose header tells a larger cost is refused
// before it is decoded, one whose header does not tell is refused once decoded. The loader's own
// limits are the texture limits (128 MiB, 16384 pixels a side), what a file of its size can
// hold, and what an image of its size can need of the file, which keep even the largest input
// of the corpus quick.

#include "platform/dx/bitmap.h"
#include "platform/file_descriptor.h"
#include "platform/image/texture_limits.h"

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace quorvane;

constexpr int64_t kBudgetBytes = int64_t{4} << 20;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoders' complaints about damaged files would fill the log.
    qInstallMessageHandler(&Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FileDescriptor file(::memfd_create("texture", MFD_CLOEXEC));
    if (!file.IsOpen() || ::write(file.Get(), data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    TdxBitmap bitmap;
    try {
        bitmap.LoadFromFile("/proc/self/fd/" + std::to_string(file.Get()), kBudgetBytes);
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
