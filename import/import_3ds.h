#pragma once

#include <string>

namespace quorvane {

class TStream;
class TdxBitmapList;
class TdxDummy;
class TdxObject;

// Replaces the children of the model node Owner3D with one mesh per usable mesh of the 3DS file
// in Stream (not hidden, at least 3 vertices), in file order. The meshes are placed so that the
// whole model is centred on the node with its largest side 1, and take the diffuse colour of
// their first material group's material and, when that names an image next to FileName, its
// texture as an item of their own in BitmapList (which is cleared first; may be null, then no
// textures are loaded). When Extra is given it receives a copy of the node. Finally the node's
// size is scaled so that its largest side is 1.
//
// A file whose top chunk is neither M3DMAGIC nor CMAGIC (an image, a material library, any
// other file) raises E3DSError "Invalid 3DS file: it does not begin with a model chunk.". Reader
// errors (E3DSError, stream read errors) pass to the caller; a face naming a vertex that does not
// exist raises E3DSError with the invalid-chunk text. Whatever happens, the node is visible again
// and the scene's update ended on return, and the meshes finished before an error stay under the
// node.
void Import3DSModel(const std::string& FileName, TdxBitmapList* BitmapList, TStream& Stream,
                    TdxDummy* Owner3D, TdxObject* Extra);

} // namespace quorvane
