/*
 * Resolves a texture map name to a regular file inside the model's folder. The name is split into
 * parts, refusing absolute names and '..' parts. The parts are then followed one by one from the
 * model's folder, each by its exact name or else by a case-insensitive match, and any failure
 * gives an empty string.
 */
#include "import/texture_lookup.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace quorvane {

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) {
    // Only A to Z are folded, so other bytes must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// The parts of a map name inside the model's folder, or nothing when it would reach outside.
std::optional<std::vector<std::string>> SplitMapName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    // A leading slash, or a colon as the second character (as in C:), marks an absolute name.
    if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':')) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= makes the loop also examine the text after the last slash; e.g. a//b/ gives the parts
    // a and b.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    // A name made only of slashes and dots, such as ./, names no file.
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts;
}

// The entry of folder named part: the exact one when it exists, else the first (by name) that
// matches ignoring case.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& part) {
    std::error_code error;
    const fs::path exact = folder / part;
    if (fs::exists(exact, error)) {
        return exact;
    }
    std::optional<std::string> best;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Keeping the smallest name makes the choice independent of directory order when several
        // entries differ only in case.
        if (EqualIgnoringCase(name, part) && (!best || name < *best)) {
            best = name;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return folder / *best;
}

} // namespace

std::string FindTextureFile(const std::string& modelFileName, const std::string& mapName) {
    const auto parts = SplitMapName(mapName);
    if (!parts) {
        return {};
    }
    const size_t slash = modelFileName.find_last_of("/\\");
    // Without any separator, the current folder is the base.
    fs::path path =
        slash == std::string::npos ? fs::path(".") : fs::path(modelFileName.substr(0, slash + 1));
    for (const std::string& part : *parts) {
        const auto entry = FindEntry(path, part);
        if (!entry) {
            return {};
        }
        path = *entry;
    }
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return {};
    }
    return path.string();
}

} // namespace quorvane
