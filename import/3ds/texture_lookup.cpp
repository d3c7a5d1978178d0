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
    if (!rootFolder_ && !looked_) {
        looked_ = true;
        struct stat status {};
        if (::stat(modelFolder_.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            rootFolder_ = FolderAt(WithSlash(modelFolder_), status.st_dev, status.st_ino);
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
    const Entry entry = EntryOf(folder, part);
    if (entry.name.empty()) {
        return step;
    }
    std::string path = folder.path + entry.name;
    if (entry.type == DT_REG) {
        // A file: no link to follow, no folder to enter.
        step.path = std::move(path);
        return step;
    }
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return step;
    }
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

TextureFinder::Entry TextureFinder::EntryOf(Folder& folder, const std::string& part) {
    if (!folder.listed) {
        folder.listed = true;
        // readdir gives each name as it is stored, with none of a path's parsing per entry, and
        // its type, so that a file needs no lstat of its own.
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.path.c_str()), &::closedir);
        if (dir) {
            std::vector<Entry> entries;
            while (const dirent* entry = ::readdir(dir.get())) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") {
                    entries.push_back({std::string(name), entry->d_type});
                }
            }
            std::sort(entries.begin(), entries.end(),
                      [](const Entry& a, const Entry& b) { return a.name < b.name; });
            folder.byLowerCase.reserve(entries.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                folder.byLowerCase.emplace_back(LowerCaseAscii(entries[i].name), i);
            }
            std::sort(folder.byLowerCase.begin(), folder.byLowerCase.end());
            folder.entries = std::move(entries);
        }
    }
    if (!folder.entries) {
        // A folder that may be entered but not listed: the exact name, if it is there.
        return {part, DT_UNKNOWN};
    }
    const std::vector<Entry>& entries = *folder.entries;
    const auto exact = std::lower_bound(
        entries.begin(), entries.end(), part,
        [](const Entry& entry, const std::string& name) { return entry.name < name; });
    if (exact != entries.end() && exact->name == part) {
        return *exact;
    }
    // Of the entries that match ignoring case, the pairs hold the first by name first.
    const std::pair<std::string, size_t> key(LowerCaseAscii(part), 0);
    const auto match = std::lower_bound(folder.byLowerCase.begin(), folder.byLowerCase.end(), key);
    return match != folder.byLowerCase.end() && match->first == key.first
               ? entries[match->second]
               : Entry{std::string(), DT_UNKNOWN};
}

TextureFinder::Folder* TextureFinder::FolderAt(const std::string& path, dev_t device, ino_t inode) {
    std::unique_ptr<Folder>& folder = folders_[{device, inode}];
    if (!folder) {
        folder = std::make_unique<Folder>();
        folder->path = path;
    }
    return folder.get();
}

bool TextureFinder::Inside(const std::string& path) {
    if (root_.empty()) {
        // Without links, found once a link is met: most models' folders have none.
        root_ = Resolved(modelFolder_);
        if (root_.empty()) {
            return false;
        }
        root_ = WithSlash(std::move(root_));
    }
    return WithSlash(path).compare(0, root_.size(), root_) == 0;
}

} // namespace quorvane
