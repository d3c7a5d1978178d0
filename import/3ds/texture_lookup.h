#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// Finds the image files that 3DS materials' texture maps name: the map name, with "\" read as
// "/", inside the folder of the model file (the part of modelFileName up to its last "/" or
// "\"). Each part of the name that has no exact match is matched ignoring the case of A to Z, as
// models often name "IMAGE1.JPG" for "IMAGE1.jpg"; in a folder that cannot be listed (one that
// may be entered but not read) only the exact name is found. A map name that is empty, absolute
// or has a ".." part finds nothing: model files are outside input, and their textures stay inside
// the model's folder.
//
// One finder serves one import: each folder is listed once, when a name is first looked up in
// it, and each map name is looked up once.
class TextureFinder {
public:
    explicit TextureFinder(const std::string& modelFileName);

    // The path of the folder entry that mapName names, or empty when there is none. Whether it is
    // a regular file is for its reader to see when it opens it: a check here could be overtaken
    // by a change to the folder before then.
    const std::string& Find(const std::string& mapName);

private:
    // The entry of folder named part: the exact one when it exists, else the first (by name) that
    // matches ignoring case; empty when none does.
    std::string FindEntry(const std::string& folder, const std::string& part);
    // The names in folder, sorted; null when it cannot be listed.
    const std::vector<std::string>* Listing(const std::string& folder);

    std::string folder_;
    std::map<std::string, std::optional<std::vector<std::string>>> listings_;
    std::map<std::string, std::string> found_;
};

} // namespace quorvane
