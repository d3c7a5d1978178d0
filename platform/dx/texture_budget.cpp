/*
 * Caps the bytes one load's textures may take, and holds each decode back until what it needs
 * beyond its image fits beside what is taken and what running decodes need; when no decode is
 * running, one may always start.
 */
#include "platform/dx/texture_budget.h"

#include "platform/dx/texture_limits.h"

#include <algorithm>

namespace quorvane {

namespace {

// What a decode holds at its peak beyond the image it makes.
int64_t BeyondImage(int64_t bytes) {
    return (kDecodePeakFactor - 1) * bytes;
}

} // namespace

// The limit scales with the file's size, clamped before multiplying so the product cannot
// overflow, and never falls below the minimum.
TextureBudget::TextureBudget(int64_t fileBytes)
    : limit_(std::max(kMinTextureBudget, std::min(fileBytes, INT64_MAX / kTextureBytesPerFileByte) *
                                             kTextureBytesPerFileByte)) {}

int64_t TextureBudget::Take(int64_t imageBytes) {
    const std::lock_guard lock(mutex_);
    const int64_t left = limit_ - taken_;
    // A negative size means unknown: it takes what is left, up to one largest texture, so 50 MiB
    // left gives 50 MiB.
    const int64_t bytes = imageBytes < 0 ? std::min(kMaxTextureBytes, left) : imageBytes;
    if (bytes <= 0 || bytes > left) {
        return 0;
    }
    taken_ += bytes;
    return bytes;
}

bool TextureBudget::MayStart(int64_t bytes) const {
    const std::lock_guard lock(mutex_);
    return MayStartLocked(BeyondImage(bytes));
}

bool TextureBudget::MayStartLocked(int64_t beyond) const {
    return running_ == 0 || taken_ + runningBeyond_ + beyond <= limit_;
}

TextureBudget::Decoding::Decoding(TextureBudget& budget, int64_t bytes)
    : budget_(budget), beyond_(BeyondImage(bytes)) {
    std::unique_lock lock(budget_.mutex_);
    budget_.ended_.wait(lock, [this] { return budget_.MayStartLocked(beyond_); });
    ++budget_.running_;
    budget_.runningBeyond_ += beyond_;
}

TextureBudget::Decoding::~Decoding() {
    {
        const std::lock_guard lock(budget_.mutex_);
        --budget_.running_;
        budget_.runningBeyond_ -= beyond_;
    }
    budget_.ended_.notify_all();
}

} // namespace quorvane
