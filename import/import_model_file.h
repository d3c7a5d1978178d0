#pragma once

namespace quorvane {

class TFileStream;
class TdxBitmapList;
class TdxDummy;

// The load command's import of an open model file: reads the file whole into memory, in one read
// into storage sized once, and hands it, positioned at its start, to the importer of the file
// name's lower-case extension: ".3ds" to Import3DSModel, ".md3" to ImportMD3Model, each with the
// file's name, bitmapList and modelNode and no Extra. A name with any other extension, or none,
// imports nothing.
//
// A file that gives fewer bytes than its size raises EReadError before anything is imported;
// the importers' errors pass to the caller.
void ImportModelFile(TFileStream& file, TdxBitmapList* bitmapList, TdxDummy* modelNode);

} // namespace quorvane
