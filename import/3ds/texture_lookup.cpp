#include "import/3ds/texture_lookup.h"

#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace quorvane {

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

// The path with every link followed, or empty when it leads nowhere.
std::string Resolved(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace

TextureFinder::TextureFinder(const std::string& modelFileName) {
    const size_t slash = modelFileName.find_last_of("/\\");
    modelFolder_ = slash == std::string::npos ? "." : modelFileName.substr(0, slash + 1);
}

TextureFinder::Folder* TextureFinder::RootFolder() {
    if (!rootFolder_ && !modelFolder_.empty()) {
        const std::string resolved = Resolved(modelFolder_);
        modelFolder_.clear(); // looked for once
        struct stat status {};
        if (!resolved.empty() && ::stat(resolved.c_str(), &status) == 0 &&
            S_ISDIR(status.st_mode)) {
            root_ = WithSlash(resolved);
            rootFolder_ = FolderAt(root_, status.st_dev, status.st_ino);
        }
    }
    return rootFolder_;
}

const std::string& TextureFinder::Find(const std::string& mapName) {
    const auto known = found_.find(mapName);
    if (known != found_.end()) {
        return known->second;
    }
    std::string path;
    const auto parts = SplitMapName(mapName);
    Folder* folder = parts ? RootFolder() : nullptr;
    for (size_t i = 0; parts && folder && i < parts->size(); ++i) {
        const Step& step = StepFrom(*folder, (*parts)[i]);
        if (i + 1 == parts->size()) {
            path = step.path;
        }
        folder = step.folder;
    }
    return found_.emplace(mapName, std::move(path)).first->second;
}

const TextureFinder::Step& TextureFinder::StepFrom(Folder& folder, const std::string& part) {
    const auto known = folder.steps.find(part);
    if (known != folder.steps.end()) {
        return known->second;
    }
    Step& step = folder.steps[part];
    const std::string name = EntryName(folder, part);
    struct stat status {};
    if (name.empty() || ::lstat((folder.path + name).c_str(), &status) != 0) {
        return step;
    }
    std::string path = folder.path + name;
    if (S_ISLNK(status.st_mode)) {
        // A link counts where it leads: inside the model's folder, or nowhere.
        path = Resolved(path);
        if (path.empty() || !Inside(path) || ::stat(path.c_str(), &status) != 0) {
            return step;
        }
    }
    if (S_ISDIR(status.st_mode)) {
        step.folder = FolderAt(WithSlash(path), status.st_dev, status.st_ino);
    }
    step.path = std::move(path);
    return step;
}

std::string TextureFinder::EntryName(Folder& folder, const std::string& part) {
    if (!folder.listed) {
        folder.listed = true;
        // readdir gives each name as it is stored, with none of a path's parsing per entry.
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.path.c_str()), &::closedir);
        if (dir) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir.get())) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") {
                    names.emplace_back(name);
                }
            }
            std::sort(names.begin(), names.end());
            folder.byLowerCase.reserve(names.size());
            for (const std::string& name : names) {
                folder.byLowerCase.emplace_back(LowerCaseAscii(name), name);
            }
            std::sort(folder.byLowerCase.begin(), folder.byLowerCase.end());
            folder.names = std::move(names);
        }
    }
    if (!folder.names) {
        return part; // a folder that may be entered but not listed: the exact name, if it is there
    }
    if (std::binary_search(folder.names->begin(), folder.names->end(), part)) {
        return part;
    }
    // Of the names that match ignoring case, the pairs hold the first by name first.
    const std::pair<std::string, std::string> key(LowerCaseAscii(part), std::string());
    const auto match = std::lower_bound(folder.byLowerCase.begin(), folder.byLowerCase.end(), key);
    return match != folder.byLowerCase.end() && match->first == key.first ? match->second
                                                                          : std::string();
}

TextureFinder::Folder* TextureFinder::FolderAt(const std::string& path, dev_t device, ino_t inode) {
    std::unique_ptr<Folder>& folder = folders_[{device, inode}];
    if (!folder) {
        folder = std::make_unique<Folder>();
        folder->path = path;
    }
    return folder.get();
}

bool TextureFinder::Inside(const std::string& path) const {
    return WithSlash(path).compare(0, root_.size(), root_) == 0;
}

} // namespace quorvane
