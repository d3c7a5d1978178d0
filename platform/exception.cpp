#include "platform/exception.h"

namespace quorvane {

namespace {

std::string ReplaceFirst(const std::string& pattern, const char* marker, const std::string& arg) {
    const auto at = pattern.find(marker);
    if (at == std::string::npos) {
        return pattern;
    }
    return pattern.substr(0, at) + arg + pattern.substr(at + 2);
}

} // namespace

std::string FormatMessage(const std::string& pattern, const std::string& arg) {
    return ReplaceFirst(pattern, "%s", arg);
}

std::string FormatMessage(const std::string& pattern, long long arg) {
    return ReplaceFirst(pattern, "%d", std::to_string(arg));
}

} // namespace quorvane
