#include "platform/image/texture_budget.h"

#include "platform/image/texture_limits.h"

#include <algorithm>

namespace quorvane {

TextureBudget::TextureBudget(int64_t fileBytes)
    : limit_(std::max(kMinTextureBudget, std::min(fileBytes, INT64_MAX / kTextureBytesPerFileByte) *
                                             kTextureBytesPerFileByte)) {}

int64_t TextureBudget::Take(int64_t imageBytes) {
    const std::lock_guard lock(mutex_);
    const int64_t left = limit_ - taken_;
    const int64_t bytes = imageBytes < 0 ? std::min(kMaxTextureBytes, left) : imageBytes;
    if (bytes <= 0 || bytes > left) {
        return 0;
    }
    taken_ += bytes;
    return bytes;
}

std::unique_ptr<TextureBudget::Decoding> TextureBudget::Start(int64_t bytes) {
    const int64_t beyond = (kDecodePeakFactor - 1) * bytes;
    const std::lock_guard lock(mutex_);
    if (running_ > 0 && taken_ + runningBeyond_ + beyond > limit_) {
        return nullptr;
    }
    ++running_;
    runningBeyond_ += beyond;
    return std::unique_ptr<Decoding>(new Decoding(*this, beyond));
}

TextureBudget::Decoding::~Decoding() {
    const std::lock_guard lock(budget_.mutex_);
    --budget_.running_;
    budget_.runningBeyond_ -= beyond_;
}

} // namespace quorvane
