#pragma once

#include "import/md3/records.h"

#include <cstdint>
#include <vector>

namespace quorvane {

class TStream;

// Reads an MD3 file record by record and interprets nothing. Every array holds exactly the
// number of records its count names; records the file does not hold read as zero and take no
// memory, so a load costs what the file holds rather than what its counts claim.
class TFileMD3 {
public:
    // Reads from the stream's position: the header, the frames and the tags one after the
    // other, then the surfaces, the first straight after the tags and each of the others where
    // the one before says it ends. A surface reads only its own bytes, up to where the next one
    // starts; its records beyond them read as zero. Raises "Range check error" for a negative
    // count, and an "Invalid MD3 file: ..." message for more than 4096 surfaces, an array beyond
    // 256 MiB or arrays beyond 1 GiB in all, before allocating them, and for a surface that does
    // not end after its header, or whose triangles, texture coordinates or vertices start in
    // bytes of the file outside it; the arrays read until then are kept. "Out of memory" means
    // that an allocation failed.
    void LoadFromStream(TStream& stream);

    TMD3Header Header;
    RecordArray<TMD3Bone> Bones;
    RecordArray<TMD3Tag> Tags;
    std::vector<TMD3MeshData> MeshData;

private:
    int64_t allocated_ = 0;

    // Checks an array of count records of recordSize bytes against the limits and books it.
    void Reserve(int64_t count, int64_t recordSize);
};

} // namespace quorvane
