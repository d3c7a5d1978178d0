#include "platform/dx/texture_files.h"

#include "platform/concurrent.h"
#include "platform/file_descriptor.h"
#include "platform/image/image_file.h"
#include "platform/image/texture_budget.h"

#include <algorithm>

namespace quorvane {

namespace {

// Decoding on other threads pays only when they get work enough to outweigh waking them, which
// takes tens of microseconds on a virtual machine: when the files besides the largest hold fewer
// bytes than this (about what such a time decodes of an uncompressed TGA file), all are decoded
// on the calling thread.
constexpr int64_t kConcurrentBytes = 64 * 1024;

// An image to decode: the index of its path, the bytes it took of the budget and its file's size.
struct Admitted {
    size_t index;
    int64_t bytes;
    int64_t fileBytes;
};

// What the header of the file at path says: its image's bytes (-1 when it does not tell, 0 when
// the file cannot be decoded at all) and the file's size.
ImageFileHeader HeaderOf(const std::string& path) {
    const FileDescriptor file(OpenImageFile(path));
    if (!file.IsOpen()) {
        return {0, "", 0};
    }
    try {
        ImageFileHeader header = ReadImageFileHeader(file.Get());
        if (!header.failure.empty()) {
            header.costBytes = 0;
        }
        return header;
    } catch (...) {
        return {0, "", 0}; // out of memory, say: a file that cannot be decoded
    }
}

} // namespace

std::vector<std::unique_ptr<TdxBitmap>> LoadTextureFiles(const std::vector<std::string>& paths) {
    std::vector<ImageFileHeader> headers;
    int64_t fileBytes = 0;
    for (const std::string& path : paths) {
        headers.push_back(HeaderOf(path));
        fileBytes += headers.back().fileBytes;
    }
    TextureBudget budget(fileBytes);
    std::vector<Admitted> admitted;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (headers[i].costBytes == 0) {
            continue;
        }
        if (const int64_t taken = budget.Take(headers[i].costBytes); taken > 0) {
            admitted.push_back({i, taken, headers[i].fileBytes});
        }
    }

    std::vector<std::unique_ptr<TdxBitmap>> bitmaps(paths.size());
    // Decodes the image when the budget lets it start now, and says whether it did.
    const auto decode = [&](const Admitted& image) {
        try {
            const std::unique_ptr<TextureBudget::Decoding> running = budget.Start(image.bytes);
            if (!running) {
                return false;
            }
            auto bitmap = std::make_unique<TdxBitmap>();
            bitmap->LoadFromFile(paths[image.index], image.bytes);
            bitmaps[image.index] = std::move(bitmap);
        } catch (...) {
            // An image that cannot be decoded, or whose decoder ran out of memory, is no texture.
        }
        return true;
    };
    // Largest first: the calling thread takes it, while the others are shared out.
    std::stable_sort(admitted.begin(), admitted.end(), [](const Admitted& a, const Admitted& b) {
        return a.fileBytes > b.fileBytes;
    });
    int64_t besidesLargest = 0;
    for (size_t i = 1; i < admitted.size(); ++i) {
        besidesLargest += admitted[i].fileBytes;
    }
    // What could not start beside the others is left for the calling thread, once they are done.
    std::vector<char> left(admitted.size(), 1);
    if (besidesLargest >= kConcurrentBytes) {
        RunConcurrently(admitted.size(), [&](size_t i) { left[i] = !decode(admitted[i]); });
    }
    for (size_t i = 0; i < admitted.size(); ++i) {
        if (left[i]) {
            decode(admitted[i]); // alone, so it starts
        }
    }
    return bitmaps;
}

} // namespace quorvane
