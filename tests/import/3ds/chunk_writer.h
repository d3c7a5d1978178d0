#pragma once

// Builds 3DS files in memory for tests: chunks are opened and closed like brackets, and each
// chunk's size is filled in when it is closed (or set by hand to make a broken file).
//
//     ChunkWriter w;
//     w.Begin(M3DMAGIC).Begin(MDATA).Named(NAMED_OBJECT, "Box").Begin(N_TRI_OBJECT)
//         .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{0, 1, 2, 7}})
//         .End().End().End().End();
//     auto stream = w.Stream();

#include "import/3ds/tags.h"
#include "platform/streams.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::test {

class ChunkWriter {
public:
    // Opens a chunk: its tag and a size that End fills in.
    ChunkWriter& Begin(uint16_t tag) {
        open_.push_back(bytes_.size());
        return U16(tag).U32(0);
    }
    // Closes the innermost open chunk with its real size.
    ChunkWriter& End() {
        const size_t start = open_.back();
        return EndWithSize(static_cast<uint32_t>(bytes_.size() - start));
    }
    // Closes the innermost open chunk, claiming the given size instead.
    ChunkWriter& EndWithSize(uint32_t size) {
        const size_t start = open_.back();
        open_.pop_back();
        Put32(start + 2, size);
        return *this;
    }
    // A chunk without data or sub-chunks.
    ChunkWriter& Leaf(uint16_t tag) { return Begin(tag).End(); }

    ChunkWriter& U8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    ChunkWriter& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    ChunkWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    ChunkWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ChunkWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ChunkWriter& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
    // The text and its terminating NUL.
    ChunkWriter& Str(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return U8(0);
    }
    ChunkWriter& Raw(const std::vector<uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ChunkWriter& Zeros(size_t count) {
        bytes_.resize(bytes_.size() + count, 0);
        return *this;
    }

    // ---- Whole chunks that tests need often ----

    // Opens a chunk whose own data is a name (NAMED_OBJECT, MAT_NAME ...); close it with End.
    ChunkWriter& Named(uint16_t tag, const std::string& name) { return Begin(tag).Str(name); }
    ChunkWriter& Name(uint16_t tag, const std::string& name) { return Named(tag, name).End(); }
    ChunkWriter& Points(const std::vector<std::array<float, 3>>& points) {
        Begin(POINT_ARRAY).U16(static_cast<uint16_t>(points.size()));
        for (const auto& p : points) {
            F32(p[0]).F32(p[1]).F32(p[2]);
        }
        return End();
    }
    // Opens a FACE_ARRAY so that sub-chunks can follow the faces; close it with End.
    ChunkWriter& BeginFaces(const std::vector<std::array<uint16_t, 4>>& faces) {
        Begin(FACE_ARRAY).U16(static_cast<uint16_t>(faces.size()));
        for (const auto& f : faces) {
            U16(f[0]).U16(f[1]).U16(f[2]).U16(f[3]);
        }
        return *this;
    }
    ChunkWriter& Faces(const std::vector<std::array<uint16_t, 4>>& faces) {
        return BeginFaces(faces).End();
    }
    ChunkWriter& TexVerts(const std::vector<std::array<float, 2>>& uvs) {
        Begin(TEX_VERTS).U16(static_cast<uint16_t>(uvs.size()));
        for (const auto& uv : uvs) {
            F32(uv[0]).F32(uv[1]);
        }
        return End();
    }
    ChunkWriter& MatGroup(const std::string& material, const std::vector<uint16_t>& faces) {
        Begin(MSH_MAT_GROUP).Str(material).U16(static_cast<uint16_t>(faces.size()));
        for (uint16_t f : faces) {
            U16(f);
        }
        return End();
    }
    ChunkWriter& SmoothGroups(const std::vector<uint32_t>& masks) {
        Begin(SMOOTH_GROUP);
        for (uint32_t m : masks) {
            U32(m);
        }
        return End();
    }
    ChunkWriter& Color24(uint8_t r, uint8_t g, uint8_t b, uint16_t tag = COLOR_24) {
        return Begin(tag).U8(r).U8(g).U8(b).End();
    }
    ChunkWriter& ColorF(float r, float g, float b, uint16_t tag = COLOR_F) {
        return Begin(tag).F32(r).F32(g).F32(b).End();
    }
    ChunkWriter& IntPercent(int16_t percent) { return Begin(INT_PERCENTAGE).I16(percent).End(); }
    ChunkWriter& FloatPercent(float percent) { return Begin(FLOAT_PERCENTAGE).F32(percent).End(); }
    ChunkWriter& Word(uint16_t tag, uint16_t value) { return Begin(tag).U16(value).End(); }
    ChunkWriter& Float(uint16_t tag, float value) { return Begin(tag).F32(value).End(); }

    // Offset of the next byte written.
    uint32_t Offset() const { return static_cast<uint32_t>(bytes_.size()); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    // A memory stream holding the bytes, the first count of them when count is given.
    std::unique_ptr<TMemoryStream> Stream(size_t count = SIZE_MAX) const {
        auto stream = std::make_unique<TMemoryStream>();
        const size_t n = count < bytes_.size() ? count : bytes_.size();
        stream->WriteBuffer(bytes_.data(), static_cast<int64_t>(n));
        stream->SetPosition(0);
        return stream;
    }

private:
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }

    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

} // namespace quorvane::test
