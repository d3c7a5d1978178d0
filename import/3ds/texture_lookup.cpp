#include "import/3ds/texture_lookup.h"

#include "platform/text.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace quorvane {

namespace fs = std::filesystem;

namespace {

// The parts of a map name inside the model's folder, or nothing when it would reach outside.
std::optional<std::vector<std::string>> SplitMapName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':')) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    size_t start = 0;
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
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts;
}

} // namespace

TextureFinder::TextureFinder(const std::string& modelFileName) {
    const size_t slash = modelFileName.find_last_of("/\\");
    folder_ = slash == std::string::npos ? "." : modelFileName.substr(0, slash + 1);
}

const std::string& TextureFinder::Find(const std::string& mapName) {
    const auto known = found_.find(mapName);
    if (known != found_.end()) {
        return known->second;
    }
    std::string path;
    if (const auto parts = SplitMapName(mapName)) {
        path = folder_;
        for (const std::string& part : *parts) {
            path = FindEntry(path, part);
            if (path.empty()) {
                break;
            }
        }
    }
    return found_.emplace(mapName, std::move(path)).first->second;
}

std::string TextureFinder::FindEntry(const std::string& folder, const std::string& part) {
    const std::vector<std::string>* listing = Listing(folder);
    if (!listing) {
        // A folder that may be entered but not listed: the exact name, if it is there.
        std::error_code error;
        const fs::path exact = fs::path(folder) / part;
        return fs::exists(exact, error) ? exact.string() : std::string();
    }
    const std::vector<std::string>& names = *listing;
    const auto exact = std::lower_bound(names.begin(), names.end(), part);
    if (exact != names.end() && *exact == part) {
        return (fs::path(folder) / part).string();
    }
    // The listing is sorted, so the first match is the first by name.
    for (const std::string& name : names) {
        if (SameTextAscii(name, part)) {
            return (fs::path(folder) / name).string();
        }
    }
    return {};
}

const std::vector<std::string>* TextureFinder::Listing(const std::string& folder) {
    const auto known = listings_.find(folder);
    if (known != listings_.end()) {
        return known->second ? &*known->second : nullptr;
    }
    // readdir gives each name as it is stored, with none of a path's parsing per entry.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) {
        listings_.emplace(folder, std::nullopt);
        return nullptr;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return &*listings_.emplace(folder, std::move(names)).first->second;
}

} // namespace quorvane
