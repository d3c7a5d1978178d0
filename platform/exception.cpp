/*
 * Builds error messages by putting one argument in place of the first %s or %d marker of a
 * template; EListError uses this for its out-of-bounds text.
 */
#include "platform/exception.h"

namespace quorvane {

namespace {

std::string ReplaceFirst(const std::string& pattern, const char* marker, const std::string& arg) {
    const auto at = pattern.find(marker);
    if (at == std::string::npos) {
        return pattern;
    }
    std::string text = pattern;
    // Two characters, the length of either marker; a template without its marker comes back
    // unchanged.
    text.replace(at, 2, arg);
    return text;
}

} // namespace

EListError::EListError(long long index)
    : Exception(FormatMessage("List index (%d) out of bounds", index)) {}

std::string FormatMessage(const std::string& pattern, const std::string& arg) {
    return ReplaceFirst(pattern, "%s", arg);
}

std::string FormatMessage(const std::string& pattern, long long arg) {
    return ReplaceFirst(pattern, "%d", std::to_string(arg));
}

} // namespace quorvane
