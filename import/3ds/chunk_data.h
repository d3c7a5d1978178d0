#pragma once

#include "import/3ds/chunk.h"

#include <variant>

namespace quorvane {

class TFile3DS;

// Creates the empty record of the chunk's tag, attaches it and returns it. Names, PARENT_NAME
// and container tags get none (null); an unknown tag gets its payload's size in zero bytes when
// it has a payload. Expects a chunk without a record.
TChunkData3DS* InitChunkData(TChunk3DS& chunk);
// Reads the chunk's record from the source's stream unless the chunk already has one. Counted
// arrays, raw blocks and key arrays that need more bytes than the stream has left raise
// "Stream read error" before anything is allocated.
void ReadChunkData(TFile3DS& source, TChunk3DS& chunk);
// Releases the chunk's record with everything it still owns.
void FreeChunkData(TChunk3DS& chunk);

// The chunk's record when it has one of this kind, else null.
template <typename Record> Record* ChunkRecord(TChunk3DS& chunk) {
    return chunk.Data ? std::get_if<Record>(chunk.Data.get()) : nullptr;
}

// Reads the chunk's record, hands it to use when it is of this kind, and releases it again.
template <typename Record, typename Use>
void UseChunkRecord(TFile3DS& source, TChunk3DS& chunk, Use use) {
    ReadChunkData(source, chunk);
    if (Record* record = ChunkRecord<Record>(chunk)) {
        use(*record);
    }
    FreeChunkData(chunk);
}

} // namespace quorvane
