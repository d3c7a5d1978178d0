#include "platform/image/texture_budget.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

// What a file holding dataBytes on disk vouches for.
int64_t Vouched(int64_t dataBytes) {
    return std::min(std::max<int64_t>(dataBytes, 0), INT64_MAX / kTextureBytesPerFileByte) *
           kTextureBytesPerFileByte;
}

} // namespace

TextureBudget::TextureBudget(int64_t sharedBytes) : sharedBytes_(sharedBytes) {}

std::optional<TextureBudget::Share> TextureBudget::Take(const Image& image) {
    const std::lock_guard lock(mutex_);
    const int64_t left = sharedBytes_ - sharedTaken_;
    const int64_t vouched = Vouched(image.dataBytes);
    Share share;
    int64_t kept = 0;
    int64_t peak = 0;
    if (image.costBytes < 0) {
        kept = std::min(kMaxTextureBytes, left + std::min(vouched, kMaxTextureBytes));
        peak = (kDecodePeakFactor - 1) * kept;
        share.mostBytes = kept;
    } else {
        peak = std::clamp<int64_t>(image.peakBytes, 0, image.costBytes);
        kept = image.costBytes - peak;
        share.mostBytes = image.costBytes;
    }
    if (kept <= 0) {
        return std::nullopt;
    }
    // The file's vouching goes to what the image keeps first, then to its decoder's peak.
    const int64_t ownKept = std::min(vouched, kept);
    const int64_t fromShared = kept - ownKept;
    share.runningBytes = peak - std::min(peak, vouched - ownKept);
    // What the decoder holds while it runs must fit what the allowance has left beside what is
    // kept: a decode runs alone at the worst, and no decode alone takes more than that.
    if (fromShared > left || share.runningBytes > left - fromShared) {
        return std::nullopt;
    }
    sharedTaken_ += fromShared;
    return share;
}

int64_t TextureBudget::SharedLeft() const {
    const std::lock_guard lock(mutex_);
    return sharedBytes_ - sharedTaken_;
}

std::optional<TextureBudget::Decoding> TextureBudget::Start(const Share& share) {
    const std::lock_guard lock(mutex_);
    if (running_ > 0 && runningBytes_ + share.runningBytes > sharedBytes_ - sharedTaken_) {
        return std::nullopt;
    }
    ++running_;
    runningBytes_ += share.runningBytes;
    return Decoding(*this, share.runningBytes);
}

TextureBudget::Decoding::Decoding(Decoding&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_) {}

TextureBudget::Decoding::~Decoding() {
    if (!budget_) {
        return;
    }
    const std::lock_guard lock(budget_->mutex_);
    --budget_->running_;
    budget_->runningBytes_ -= bytes_;
}

} // namespace quorvane
