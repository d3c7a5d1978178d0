#include "platform/dx/texture_files.h"

#include "platform/concurrent.h"
#include "platform/file_descriptor.h"
#include "platform/image/file_identity.h"
#include "platform/image/image_file.h"
#include "platform/image/texture_budget.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace quorvane {

namespace {

// Decoding on other threads pays only when they get work enough to outweigh waking them, which
// takes tens of microseconds on a virtual machine: when the files besides the largest hold fewer
// bytes than this (about what such a time decodes of an uncompressed TGA file), all are decoded
// on the calling thread.
constexpr int64_t kConcurrentBytes = 64 * 1024;

constexpr size_t kNone = static_cast<size_t>(-1);

// What the header pass found of the file at a path: its header, or the path before it that leads
// to the same file.
struct Found {
    ImageFileHeader header;
    size_t sameAs = kNone;
};

// An image to decode: the index of its path, its share of the budget and its file's size.
struct Admitted {
    size_t index;
    TextureBudget::Share share;
    int64_t fileBytes;
};

// Reads the header of each file once, however many of the paths lead to it. A file that cannot
// be opened or read, out of memory included, is found to have no image.
std::vector<Found> ReadHeaders(const std::vector<std::string>& paths) {
    std::vector<Found> found(paths.size());
    std::map<std::pair<uint64_t, uint64_t>, size_t> files; // device and inode: the first path
    for (size_t i = 0; i < paths.size(); ++i) {
        Found& path = found[i];
        const FileDescriptor file(OpenImageFile(paths[i]));
        if (!file.IsOpen()) {
            path.header.failure = "cannot be opened";
            continue;
        }
        try {
            struct stat info {};
            const bool told = ::fstat(file.Get(), &info) == 0;
            if (told) {
                const FileIdentity identity = IdentityOf(info);
                const auto [first, isNew] =
                    files.emplace(std::pair(identity.device, identity.inode), i);
                if (!isNew) {
                    path.sameAs = first->second;
                    continue;
                }
            }
            path.header = ReadImageFileHeader(file.Get(), told ? &info : nullptr);
        } catch (...) {
            path.header.failure = "out of memory";
        }
    }
    return found;
}

} // namespace

std::vector<std::unique_ptr<TdxBitmap>> LoadTextureFiles(const std::vector<std::string>& paths,
                                                         int64_t sharedBytes) {
    const std::vector<Found> found = ReadHeaders(paths);
    TextureBudget budget(sharedBytes);
    std::vector<Admitted> admitted;
    for (size_t i = 0; i < paths.size(); ++i) {
        const ImageFileHeader& header = found[i].header;
        if (found[i].sameAs != kNone || !header.failure.empty()) {
            continue;
        }
        if (const std::optional<TextureBudget::Share> share =
                budget.Take({header.costBytes, header.peakBytes, header.dataBytes})) {
            admitted.push_back({i, *share, header.fileBytes});
        }
    }

    std::vector<std::unique_ptr<TdxBitmap>> bitmaps(paths.size());
    // Decodes the image when the budget lets it start now, and says whether it did; one whose
    // start could not even be counted is left for later, as one that may not start yet.
    const auto start = [&](const Admitted& image) -> std::optional<TextureBudget::Decoding> {
        try {
            return budget.Start(image.share);
        } catch (...) {
            return std::nullopt;
        }
    };
    const auto decode = [&](const Admitted& image) {
        const std::optional<TextureBudget::Decoding> running = start(image);
        if (!running) {
            return false;
        }
        try {
            auto bitmap = std::make_unique<TdxBitmap>();
            bitmap->LoadFromFile(paths[image.index], image.share.mostBytes,
                                 &found[image.index].header);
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
    // The other paths of a file share its pixels.
    for (size_t i = 0; i < paths.size(); ++i) {
        if (const size_t first = found[i].sameAs; first != kNone && bitmaps[first]) {
            try {
                auto bitmap = std::make_unique<TdxBitmap>();
                bitmap->Assign(*bitmaps[first]);
                bitmaps[i] = std::move(bitmap);
            } catch (...) {
                // Out of memory: no texture for this path.
            }
        }
    }
    return bitmaps;
}

} // namespace quorvane
