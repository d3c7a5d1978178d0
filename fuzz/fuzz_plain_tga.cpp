// Reads arbitrary bytes, from a memory file, as an uncompressed TGA image (ReadPlainTga) and
// compares what it takes with stb_image's decoding of the same bytes, made as long as the header
// says with zeros. A file it leaves to stb_image is fine; a crash, a leak, a hang, or pixels that
// differ from stb_image's is a finding.
//
// Images of more than 256 KiB of pixels are left out, beyond the fuzzer's budget per input (the
// reader takes up to 16384 pixels a side).

#include "platform/dx/plain_tga.h"
#include "platform/file_descriptor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stb/stb_image.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorvane;

constexpr int64_t kBudget = int64_t{256} << 10;
constexpr int kMaxSide = 1 << 14;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 18) {
        return 0;
    }
    const int64_t width = data[12] | data[13] << 8;
    const int64_t height = data[14] | data[15] << 8;
    if (width * height * 4 > kBudget) {
        return 0;
    }
    const FileDescriptor file(::memfd_create("image", MFD_CLOEXEC));
    if (!file.IsOpen() || ::write(file.Get(), data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    const std::optional<DecodedImage> image = ReadPlainTga(file.Get(), kMaxSide);
    if (!image) {
        return 0;
    }
    if (image->width != width || image->height != height || !image->bits) {
        std::abort();
    }
    // stb_image on the bytes, with zeros for what the file lacks.
    const int64_t channels = data[16] / 8;
    std::vector<uint8_t> whole(data, data + size);
    whole.resize(std::max<size_t>(size, 18 + data[0] + width * height * channels));
    int w = 0;
    int h = 0;
    int n = 0;
    stbi_uc* reference =
        stbi_load_from_memory(whole.data(), static_cast<int>(whole.size()), &w, &h, &n, 4);
    if (!reference || w != width || h != height ||
        std::memcmp(reference, image->bits.get(), static_cast<size_t>(width * height * 4)) != 0) {
        std::abort();
    }
    stbi_image_free(reference);
    return 0;
}
