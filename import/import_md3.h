#pragma once

#include <string>

namespace quorvane {

class TStream;
class TdxBitmapList;
class TdxDummy;
class TdxObject;

// Replaces the children of the model node Owner3D with one mesh per surface of the MD3 file in
// Stream, in file order, from each surface's first frame: positions in units of 1/64, texture
// coordinates as stored, normals decoded from the packed bytes, triangles in the file's corner
// order. The node first takes the model's proportions with its largest side 1; the meshes are
// placed in it so that the model is centred on it. BitmapList, when given, is cleared; FileName
// and Extra are not used.
//
// A stream that does not begin with "IDP3" raises "Invalid MD3 file: it does not begin with the
// identifier "IDP3"." before anything is read. Reader errors pass to the caller; surfaces that
// hold more than 1048576 vertices or triangles in all, and a triangle naming a vertex outside
// its surface, raise an "Invalid MD3 file: ..." message. Whatever happens, the node is visible
// again and the scene's update ended on return, and the meshes finished before an error stay
// under the node.
void ImportMD3Model(const std::string& FileName, TdxBitmapList* BitmapList, TStream& Stream,
                    TdxDummy* Owner3D, TdxObject* Extra);

} // namespace quorvane
