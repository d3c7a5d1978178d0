// Reads arbitrary bytes, from a memory file, as an uncompressed TGA image (ReadPlainTga, for a
// header that ParseTgaHeader takes and says is read there, and that the loader does not refuse
// beforehand for its size) and compares the pixels with stb_image's decoding of the same bytes,
// made as long as the header says with zeros. A crash, a leak, a
// hang, or pixels that differ from stb_image's is a finding.
//
// Images of more than 256 KiB of pixels are left out, beyond the fuzzer's budget per input.

#include "platform/file_descriptor.h"
#include "platform/image/plain_tga.h"
#include "platform/image/texture_limits.h"
#include "platform/image/tga_header.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < TgaHeader::kSize) {
        return 0;
    }
    const std::optional<TgaHeader> header = ParseTgaHeader(data);
    // Only what the loader hands to ReadPlainTga: a header it refuses is never decoded.
    if (!header || !header->IsPlain() || !header->FitsFileOf(static_cast<int64_t>(size)) ||
        !TextureSizeAllowed(header->width, header->height) || header->PixelCount() * 4 > kBudget) {
        return 0;
    }
    const FileDescriptor file(::memfd_create("image", MFD_CLOEXEC));
    if (!file.IsOpen() || ::write(file.Get(), data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    const DecodedImage image = ReadPlainTga(file.Get(), *header);
    if (image.width != header->width || image.height != header->height || !image.bits) {
        std::abort();
    }
    // stb_image on the bytes, with zeros for what the file lacks.
    const int64_t channels = header->bitsPerPixel / 8;
    std::vector<uint8_t> whole(data, data + size);
    whole.resize(std::max<size_t>(size, TgaHeader::kSize + header->idLength +
                                            header->PixelCount() * channels));
    int w = 0;
    int h = 0;
    int n = 0;
    stbi_uc* reference =
        stbi_load_from_memory(whole.data(), static_cast<int>(whole.size()), &w, &h, &n, 4);
    if (!reference || w != header->width || h != header->height ||
        std::memcmp(reference, image.bits.get(), static_cast<size_t>(header->PixelCount() * 4)) !=
            0) {
        std::abort();
    }
    stbi_image_free(reference);
    return 0;
}
