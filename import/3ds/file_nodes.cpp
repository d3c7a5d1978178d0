// The keyframer node pass: after the tree is read, each keyframer node whose parent node is
// known gets that parent's name as a PARENT_NAME chunk under its NODE_HDR.

#include "import/3ds/chunk_data.h"
#include "import/3ds/file.h"
#include "import/3ds/tags.h"

#include <array>
#include <unordered_map>

namespace quorvane {

namespace {

// Marks a missing NODE_ID, or a node without a parent.
constexpr uint16_t kNoNode = 65535;

// The node kinds taken into the node list; AddParentNames also visits them in this order.
constexpr std::array<uint16_t, 6> kNodeTags = {TARGET_NODE_TAG,   OBJECT_NODE_TAG,
                                               CAMERA_NODE_TAG,   LIGHT_NODE_TAG,
                                               L_TARGET_NODE_TAG, SPOTLIGHT_NODE_TAG};

bool IsKeyframerNodeTag(uint16_t tag) {
    for (uint16_t nodeTag : kNodeTags) {
        if (tag == nodeTag) {
            return true;
        }
    }
    return false;
}

// The chunk is created with its record already attached, so ReadChunkData never tries to read it
// from the stream.
void AddParentNameChunk(TChunk3DS& header, const std::string& text) {
    std::unique_ptr<TChunk3DS> chunk;
    InitChunk(chunk);
    chunk->Tag = PARENT_NAME;
    chunk->Data = std::make_unique<TChunkData3DS>(TName3DS{text});
    AddChildOrdered(header, std::move(chunk));
}

} // namespace

// Only the direct children of the first KFDATA are listed, in file order. Entries are appended to
// whatever the list already holds.
void TFile3DS::BuildNodeList() {
    TChunk3DS* keyframer = FindChunk(database_.RootChunk.get(), KFDATA);
    if (!keyframer) {
        return;
    }
    for (TChunk3DS* c = keyframer->FirstChild.get(); c; c = c->NextSibling.get()) {
        if (IsKeyframerNodeTag(c->Tag)) {
            AddKeyframerNode(*c);
        }
    }
    AssignNodeIds();
}

void TFile3DS::AddKeyframerNode(TChunk3DS& node) {
    const size_t index = kfNodeList_.size();
    // An entry is pushed even for a node without NODE_HDR, which then keeps ID 0 and ParentID 0.
    // This keeps the list positions in node order, and the fallback numbering in AssignNodeIds
    // counts every node.
    kfNodeList_.push_back(TNodeList{});
    TChunk3DS* header = FindChunk(&node, NODE_HDR);
    if (!header) {
        return;
    }
    ReadChunkData(*this, *header);
    TNodeList& entry = kfNodeList_[index];
    if (const TNodeHdr3DS* record = ChunkRecord<TNodeHdr3DS>(*header)) {
        entry.Name = record->ObjNameStr;
        entry.ParentID = static_cast<uint16_t>(record->ParentIndex);
    }
    // Set only after the header is read, so a node with a header but no readable NODE_ID is marked
    // as missing.
    entry.ID = kNoNode;
    if (TChunk3DS* id = FindChunk(&node, NODE_ID)) {
        UseChunkRecord<TInt16Value3DS>(*this, *id,
                                       [&](auto& r) { entry.ID = static_cast<uint16_t>(r.Value); });
    }
    entry.Tag = node.Tag;
    if (node.Tag == OBJECT_NODE_TAG) {
        if (TChunk3DS* instance = FindChunk(&node, INSTANCE_NAME)) {
            UseChunkRecord<TName3DS>(*this, *instance,
                                     [&](auto& r) { entry.InstanceName = r.Text; });
        }
    }
    // The names have been copied into the entry, so the header's record can be released.
    FreeChunkData(*header);
}

// If even one node lacks an id, every entry is renumbered from 0 in list order, and ids that were
// read are replaced too. For example, ids 5, 65535 and 7 become 0, 1 and 2. ParentID values are
// not changed.
void TFile3DS::AssignNodeIds() {
    bool missing = false;
    for (const TNodeList& entry : kfNodeList_) {
        missing = missing || entry.ID == kNoNode;
    }
    if (missing) {
        uint16_t id = 0;
        for (TNodeList& entry : kfNodeList_) {
            entry.ID = id++;
        }
    }
}

// For each node, the NODE_ID value is looked up in the list. That entry's ParentID is then looked
// up again to find the parent's name. Nodes without NODE_HDR or NODE_ID, without an entry, without
// a parent or with an unnamed parent are skipped.
void TFile3DS::AddParentNames() {
    TChunk3DS* keyframer = FindChunk(database_.RootChunk.get(), KFDATA);
    if (!keyframer) {
        return;
    }
    // The first entry of each id, in list order.
    std::unordered_map<uint16_t, const TNodeList*> byId;
    for (const TNodeList& entry : kfNodeList_) {
        byId.emplace(entry.ID, &entry);
    }
    auto findNode = [&byId](uint16_t id) -> const TNodeList* {
        const auto found = byId.find(id);
        return found == byId.end() ? nullptr : found->second;
    };
    for (uint16_t tag : kNodeTags) {
        for (TChunk3DS* node = FindChunk(keyframer, tag); node;
             node = FindNextChunk(node->NextSibling.get(), tag)) {
            TChunk3DS* header = FindChunk(node, NODE_HDR);
            TChunk3DS* idChunk = FindChunk(node, NODE_ID);
            if (!header || !idChunk) {
                continue;
            }
            ReadChunkData(*this, *idChunk); // stays cached
            const TInt16Value3DS* id = ChunkRecord<TInt16Value3DS>(*idChunk);
            if (!id) {
                continue;
            }
            const TNodeList* entry = findNode(static_cast<uint16_t>(id->Value));
            if (!entry || entry->ParentID == kNoNode) {
                continue;
            }
            const TNodeList* parent = findNode(entry->ParentID);
            if (!parent || parent->Name.empty()) {
                continue;
            }
            // For example, a parent named Box with instance name A gives "Box.A". Without an
            // instance name, the text is just "Box".
            std::string text = parent->Name;
            if (!parent->InstanceName.empty()) {
                text += "." + parent->InstanceName;
            }
            // An existing PARENT_NAME is rewritten in place, so running the pass again adds no
            // duplicate chunk.
            if (TChunk3DS* existing = FindChunk(header, PARENT_NAME)) {
                ReadChunkData(*this, *existing);
                if (TName3DS* name = ChunkRecord<TName3DS>(*existing)) {
                    name->Text = text;
                }
            } else {
                AddParentNameChunk(*header, text);
            }
        }
    }
}

// Drops the entries; the PARENT_NAME chunks already added stay in the tree.
void TFile3DS::ReleaseNodeList() {
    kfNodeList_.clear();
}

} // namespace quorvane
