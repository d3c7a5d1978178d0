#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace quorvane {

// Finds the image files that 3DS materials' texture maps name: the map name, with "\" read as
// "/", inside the folder of the model file (the part of modelFileName up to its last "/" or
// "\"). Each part of the name that has no exact match is matched ignoring the case of A to Z, as
// models often name "IMAGE1.JPG" for "IMAGE1.jpg"; in a folder that cannot be listed (one that
// may be entered but not read) only the exact name is found. Model files are outside input, and
// their textures stay inside the model's folder: a map name that is empty, absolute or has a ".."
// part finds nothing, and so does a name that a link leads out of the folder (a link to a file
// or folder inside it is followed). The path found is the model's folder as its file name gives
// it, followed by the path inside it that the links there lead to, so that it goes through no
// link of the folder's.
//
// One finder serves one import and costs what the map names hold: each folder is listed once,
// when a name is first looked up in it, however many paths (through links) reach it; each part
// of a name is looked up once in each folder.
class TextureFinder {
public:
    explicit TextureFinder(const std::string& modelFileName);

    // The path of the folder entry that mapName names, or empty when there is none. Whether it is
    // a regular file is for its reader to see when it opens it: a check here could be overtaken
    // by a change to the folder before then.
    const std::string& Find(const std::string& mapName);

private:
    struct Folder;
    // What a part of a map name reaches from a folder: the path of the entry, with any link
    // followed, and the folder it is when it is one; an empty path when it reaches nothing
    // inside the model's folder.
    struct Step {
        std::string path;
        Folder* folder = nullptr;
    };
    // An entry of a folder: its name and its type as the listing tells it (DT_REG, DT_LNK ...,
    // or DT_UNKNOWN where the file system does not tell).
    struct Entry {
        std::string name;
        unsigned char type;
    };
    // A folder inside the model's folder, known by its device and inode.
    struct Folder {
        std::string path; // without links; ends in "/"
        bool listed = false;
        // The entries in it, sorted by name, and beside them their lower-cased names with the
        // index of the entry; nothing when it cannot be listed.
        std::optional<std::vector<Entry>> entries;
        std::vector<std::pair<std::string, size_t>> byLowerCase;
        std::map<std::string, Step> steps; // by part of a map name
    };

    // The model's folder, found when a map is first looked for in it; null when there is none.
    Folder* RootFolder();
    const Step& StepFrom(Folder& folder, const std::string& part);
    // The entry of the folder that part names: the exact one when it exists, else the first (by
    // name) that matches ignoring case; an empty name when none does. In a folder that cannot be
    // listed, part itself, of a type not told.
    Entry EntryOf(Folder& folder, const std::string& part);
    Folder* FolderAt(const std::string& path, dev_t device, ino_t inode);
    // Whether a path without links is inside the model's folder.
    bool Inside(const std::string& path);

    std::string modelFolder_; // as the model's file name gives it
    bool looked_ = false;     // for the model's folder
    std::string root_;        // the model's folder without links, ending in "/", once a link is met
    std::map<std::pair<dev_t, ino_t>, std::unique_ptr<Folder>> folders_;
    Folder* rootFolder_ = nullptr;
    std::map<std::string, std::string> found_;
};

} // namespace quorvane
