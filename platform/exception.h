#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// The one base of every error the program raises. The message is the exact text that the
// error box shows to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// An index outside a list: "List index (%d) out of bounds".
class EListError : public Exception {
public:
    explicit EListError(long long index);
};

// Replaces each "%s" and "%d" of a message template, in order, with the next argument.
std::string FormatMessage(const std::string& pattern, const std::string& arg);
std::string FormatMessage(const std::string& pattern, long long arg);

} // namespace quorvane
