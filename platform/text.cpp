/*
 * Helpers that fold only A to Z, byte by byte through LowerAscii, so their results never depend on
 * locale.
 */
#include "platform/text.h"

#include <algorithm>

namespace quorvane {

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string LowerCaseAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
    return text;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
    // The four-iterator std::equal returns false when lengths differ, so a shorter string never
    // matches a prefix.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string LowerExtension(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a directory: "d.v2/x" gives empty, "a/B.PNG" gives
    // ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return LowerCaseAscii(fileName.substr(dot));
}

} // namespace quorvane
