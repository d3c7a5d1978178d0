#pragma once

#include <string>

namespace quorvane {

// Text helpers that work on bytes and know only ASCII: file names and names read from model
// files compare the same whatever the system's locale.

// The text with the letters A to Z lower-cased; every other byte stays as it is.
std::string LowerCaseAscii(std::string text);

// True when a and b are equal once their letters A to Z are lower-cased.
bool SameTextAscii(const std::string& a, const std::string& b);

// The extension of the file name: from the last "." of its last path part to the end, the dot
// included, lower-cased as LowerCaseAscii does; empty when that part has no dot.
std::string LowerExtension(const std::string& fileName);

} // namespace quorvane
