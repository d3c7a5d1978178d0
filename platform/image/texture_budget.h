#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace quorvane {

// The memory that the decoded textures of one model may take together (texture_limits.h): shared
// out among its image files in the order the model names them, each counted from its header
// before it is decoded, and among the decodes that run at one time, each counted at its peak.
// Decodes on several threads may share it.
class TextureBudget {
public:
    // For image files that hold fileBytes bytes together.
    explicit TextureBudget(int64_t fileBytes);
    TextureBudget(const TextureBudget&) = delete;
    TextureBudget& operator=(const TextureBudget&) = delete;

    int64_t Limit() const { return limit_; }

    // Takes what an image needs that decodes to imageBytes bytes, when that much is left, and
    // returns it; returns 0, taking nothing, when it is not left. An image whose header does not
    // tell its size (imageBytes < 0) takes as much as any image may decode to
    // (kMaxTextureBytes), or what is left when that is less. Called in the model's order, before
    // any decode starts.
    int64_t Take(int64_t imageBytes);

    // A decode of an image that took bytes, counted as running while this object lives.
    class Decoding {
    public:
        ~Decoding();
        Decoding(const Decoding&) = delete;
        Decoding& operator=(const Decoding&) = delete;

    private:
        friend class TextureBudget;
        Decoding(TextureBudget& budget, int64_t beyond) : budget_(budget), beyond_(beyond) {}

        TextureBudget& budget_;
        const int64_t beyond_;
    };

    // Starts a decode of an image that took bytes, when everything taken, with what each running
    // decode holds beyond its image at its peak and what this one would, stays within the limit;
    // or when no other decode runs, as one decode alone is bounded by the texture limits. Null
    // when it may not start yet: it never waits, as a thread that waited here could be one that
    // a running decode needs.
    std::unique_ptr<Decoding> Start(int64_t bytes);

private:
    const int64_t limit_;
    std::mutex mutex_;
    int64_t taken_ = 0;
    int running_ = 0;
    int64_t runningBeyond_ = 0; // what the running decodes hold at their peaks beyond their images
};

} // namespace quorvane
