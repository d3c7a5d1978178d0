#pragma once

#include <string>

namespace quorvane {

// The image file that a 3DS material's texture map names: the map name, with "\" read as "/",
// inside the folder of the model file (the part of modelFileName up to its last "/" or "\").
// Each part of the name that has no exact match is matched ignoring the case of A to Z, as
// models often name "IMAGE1.JPG" for "IMAGE1.jpg". Empty when no regular file is found, and for
// a map name that is empty, absolute or has a ".." part: model files are outside input, and
// their textures stay inside the model's folder.
std::string FindTextureFile(const std::string& modelFileName, const std::string& mapName);

} // namespace quorvane
