#pragma once

#include "platform/image/texture_limits.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace quorvane {

// The memory that the decoded textures of one model may take together (texture_limits.h),
// charged with each image's cost from its header, in the order the model names them, before any
// is decoded. Each image's own file vouches for part of its cost (kTextureBytesPerFileByte for
// each byte the file holds on disk) and for no other image's; the rest comes from the allowance
// all of them share, as long as it lasts. Of the rest, what the image keeps (its texture, and
// the work its decoder does) is taken for good when the image is counted; what its decoder holds
// beside the texture only while it runs is taken from what the allowance has left while it runs,
// so that decodes run together as far as their peaks fit. Decodes on several threads may share
// it.
class TextureBudget {
public:
    explicit TextureBudget(int64_t sharedBytes = kSharedTextureBytes);
    TextureBudget(const TextureBudget&) = delete;
    TextureBudget& operator=(const TextureBudget&) = delete;

    // An image as its header tells it (ImageFileHeader).
    struct Image {
        int64_t costBytes; // what its decode costs (DecodeCostBytes), -1 when not told
        int64_t peakBytes; // of that, what its decoder holds only while it runs
        int64_t dataBytes; // what its own file holds on disk, which vouches for its cost
    };
    // What an image took: the cost its decode is held to (as told, or what was taken of an image
    // whose header does not tell its size), and what it takes of the allowance while it decodes.
    struct Share {
        int64_t mostBytes = 0;
        int64_t runningBytes = 0;
    };

    // The image's share, taking what it keeps of the allowance; nothing, taking nothing, when
    // the allowance has not that much left, or not what its decoder holds while it runs beside
    // that. An image whose header does not tell its size takes as much as any image may decode
    // to (kMaxTextureBytes), or what is left when that is less, and is counted while it decodes
    // at kDecodePeakFactor times that. Called in the model's order, before any decode starts.
    std::optional<Share> Take(const Image& image);

    // What the allowance has left beside what the images counted keep.
    int64_t SharedLeft() const;

    // A decode of an image, counted as running while this object lives.
    class Decoding {
    public:
        Decoding(Decoding&& other) noexcept;
        Decoding& operator=(Decoding&&) = delete;
        ~Decoding();

    private:
        friend class TextureBudget;
        Decoding(TextureBudget& budget, int64_t bytes) : budget_(&budget), bytes_(bytes) {}

        TextureBudget* budget_; // null once moved from
        int64_t bytes_;
    };

    // Starts the decode of an image of the share when what the running decodes take of the
    // allowance, and what this one would, is left; or when no other decode runs, as one decode
    // alone is bounded by the texture limits. Nothing when it may not start yet: it never waits,
    // as a thread that waited here could be one that a running decode needs.
    std::optional<Decoding> Start(const Share& share);

private:
    const int64_t sharedBytes_;
    mutable std::mutex mutex_;
    int64_t sharedTaken_ = 0; // what the images counted keep of the allowance
    int running_ = 0;
    int64_t runningBytes_ = 0; // what the running decodes take of the allowance
};

} // namespace quorvane
