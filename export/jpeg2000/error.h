#pragma once

#include "platform/exception.h"

#include <string>
#include <utility>

namespace quorvane {

// A failed JPEG 2000 encoding. The message is the exact text the user sees; Reason holds what
// OpenJPEG said about the failure, when it said anything.
class EJpeg2000Error : public Exception {
public:
    explicit EJpeg2000Error(const std::string& message, std::string reason = {})
        : Exception(message), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// Raises the encoder's one failure, EJpeg2000Error "Failed to encode image", with what OpenJPEG
// said as its Reason.
[[noreturn]] void RaiseEncodeError(const std::string& reason = {});

} // namespace quorvane
