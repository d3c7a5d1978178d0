#pragma once

// Builds MD3 files in memory for tests, laid out as the format describes: header, frames, tags,
// then the surfaces, each with its header, shaders, triangles, texture coordinates and vertices.
// Offsets and counts are filled in; tests break a file by patching fields afterwards.
//
//     Md3Writer w;
//     Md3Surface& s = w.AddSurface("body");
//     s.positions = {{0, 0, 0}, {640, 0, 0}, {0, 320, 0}};
//     s.triangles = {{0, 1, 2}};
//     auto stream = w.Stream();

#include "platform/streams.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::test {

// Header field offsets.
inline constexpr size_t kMd3NumFrames = 76;
inline constexpr size_t kMd3NumTags = 80;
inline constexpr size_t kMd3NumSurfaces = 84;
inline constexpr size_t kMd3OfsFrames = 92;
inline constexpr size_t kMd3OfsTags = 96;
inline constexpr size_t kMd3OfsSurfaces = 100;
// Surface header field offsets, from the surface start.
inline constexpr size_t kSurfNumFrames = 72;
inline constexpr size_t kSurfNumShaders = 76;
inline constexpr size_t kSurfNumVerts = 80;
inline constexpr size_t kSurfNumTriangles = 84;
inline constexpr size_t kSurfOfsTriangles = 88;
inline constexpr size_t kSurfOfsShaders = 92;
inline constexpr size_t kSurfOfsST = 96;
inline constexpr size_t kSurfOfsXYZNormal = 100;
inline constexpr size_t kSurfOfsEnd = 104;

struct Md3Surface {
    std::string name;
    int32_t frames = 1;
    // frames x vertex count entries, frame after frame; normals default to bytes (0, 0).
    std::vector<std::array<int16_t, 3>> positions;
    std::vector<std::array<uint8_t, 2>> normals;
    std::vector<std::array<int32_t, 3>> triangles;
    // One per vertex; missing ones are written as (0, 0).
    std::vector<std::array<float, 2>> texCoords;
    std::vector<std::string> shaders;
};

class Md3Writer {
public:
    int32_t frames = 1;
    int32_t tags = 0;

    Md3Surface& AddSurface(const std::string& name) {
        surfaces_.push_back({});
        surfaces_.back().name = name;
        return surfaces_.back();
    }

    // The file; SurfaceStart(i) tells where surface i begins in it.
    std::vector<uint8_t> Bytes() {
        out_.clear();
        starts_.clear();
        Chars("IDP3", 4).I32(15).Chars("model", 64).I32(0);
        I32(frames).I32(tags).I32(static_cast<int32_t>(surfaces_.size())).I32(0);
        const int32_t framesAt = 108;
        const int32_t tagsAt = framesAt + 56 * frames;
        const int32_t surfacesAt = tagsAt + 112 * frames * tags;
        I32(framesAt).I32(tagsAt).I32(surfacesAt).I32(0); // OfsEnd patched below
        for (int32_t f = 0; f < frames; ++f) {
            for (int i = 0; i < 10; ++i) {
                F32(static_cast<float>(f * 10 + i));
            }
            Chars("frame", 16);
        }
        for (int32_t i = 0; i < frames * tags; ++i) {
            Chars("tag_" + std::to_string(i), 64);
            for (int k = 0; k < 12; ++k) {
                F32(static_cast<float>(k));
            }
        }
        for (const Md3Surface& s : surfaces_) {
            WriteSurface(s);
        }
        Patch(104, static_cast<int32_t>(out_.size()));
        return out_;
    }

    size_t SurfaceStart(size_t index) const { return starts_.at(index); }

    std::unique_ptr<TMemoryStream> Stream() { return StreamOf(Bytes()); }

    static std::unique_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
        auto stream = std::make_unique<TMemoryStream>();
        stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream->SetPosition(0);
        return stream;
    }

    static void Patch(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
        }
    }

private:
    void WriteSurface(const Md3Surface& s) {
        const size_t start = out_.size();
        starts_.push_back(start);
        const auto verts = static_cast<int32_t>(s.frames > 0 ? s.positions.size() / s.frames : 0);
        const auto shaders = static_cast<int32_t>(s.shaders.size());
        const auto tris = static_cast<int32_t>(s.triangles.size());
        const int32_t trianglesAt = 108 + 68 * shaders;
        const int32_t stAt = trianglesAt + 12 * tris;
        const int32_t xyzAt = stAt + 8 * verts;
        const int32_t endAt = xyzAt + 8 * verts * s.frames;
        Chars("IDP3", 4).Chars(s.name, 64).I32(0).I32(s.frames).I32(shaders).I32(verts).I32(tris);
        I32(trianglesAt).I32(108).I32(stAt).I32(xyzAt).I32(endAt);
        for (int32_t i = 0; i < shaders; ++i) {
            Chars(s.shaders[i], 64).I32(i);
        }
        for (const auto& t : s.triangles) {
            I32(t[0]).I32(t[1]).I32(t[2]);
        }
        for (int32_t i = 0; i < verts; ++i) {
            const auto st = i < static_cast<int32_t>(s.texCoords.size())
                                ? s.texCoords[i]
                                : std::array<float, 2>{0, 0};
            F32(st[0]).F32(st[1]);
        }
        for (size_t i = 0; i < s.positions.size(); ++i) {
            I16(s.positions[i][0]).I16(s.positions[i][1]).I16(s.positions[i][2]);
            const auto n = i < s.normals.size() ? s.normals[i] : std::array<uint8_t, 2>{0, 0};
            U8(n[0]).U8(n[1]);
        }
    }

    Md3Writer& U8(uint8_t v) {
        out_.push_back(v);
        return *this;
    }
    Md3Writer& I16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        return U8(u & 0xFF).U8(u >> 8);
    }
    Md3Writer& I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        return U8(u & 0xFF).U8((u >> 8) & 0xFF).U8((u >> 16) & 0xFF).U8(u >> 24);
    }
    Md3Writer& F32(float v) { return I32(std::bit_cast<int32_t>(v)); }
    // The text, NUL-padded (or cut) to size bytes.
    Md3Writer& Chars(const std::string& text, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        }
        return *this;
    }
    void Patch(size_t at, int32_t value) { Patch(out_, at, value); }

    std::vector<Md3Surface> surfaces_;
    std::vector<uint8_t> out_;
    std::vector<size_t> starts_;
};

// A file whose counts ask for far more than it holds: one frame record, then surfaces that each
// claim 4,096 vertices in 8,192 frames (256 MiB of vertex records) and hold one triangle and
// three vertices with their texture coordinates. With three surfaces it is 668 bytes long.
inline std::vector<uint8_t> OverclaimingMd3(int surfaceCount = 3) {
    Md3Writer w;
    for (int i = 0; i < surfaceCount; ++i) {
        Md3Surface& s = w.AddSurface("claim" + std::to_string(i));
        s.positions = {{64, 0, 0}, {0, 64, 0}, {0, 0, 64}};
        s.triangles = {{0, 1, 2}};
        s.texCoords = {{0, 0}, {1, 0}, {0, 1}};
    }
    std::vector<uint8_t> bytes = w.Bytes();
    for (int i = 0; i < surfaceCount; ++i) {
        Md3Writer::Patch(bytes, w.SurfaceStart(i) + kSurfNumVerts, 4096);
        Md3Writer::Patch(bytes, w.SurfaceStart(i) + kSurfNumFrames, 8192);
    }
    return bytes;
}

// A file whose surfaces all lie on the same bytes: one surface of 256 triangles and of 256
// vertices in 118 frames, about 246 KB, with the header's surface count raised to count and the
// surface's end offset 0, so that every surface after the first starts where the first did.
inline std::vector<uint8_t> SameBytesMd3(int count = 4096) {
    Md3Writer w;
    Md3Surface& s = w.AddSurface("same");
    s.frames = 118;
    for (int f = 0; f < s.frames; ++f) {
        for (int v = 0; v < 256; ++v) {
            s.positions.push_back(
                {static_cast<int16_t>(v), static_cast<int16_t>(v % 16), static_cast<int16_t>(f)});
        }
    }
    for (int t = 0; t < 256; ++t) {
        s.triangles.push_back({t, (t + 1) % 256, (t + 2) % 256});
    }
    std::vector<uint8_t> bytes = w.Bytes();
    Md3Writer::Patch(bytes, kMd3NumSurfaces, count);
    Md3Writer::Patch(bytes, w.SurfaceStart(0) + kSurfOfsEnd, 0);
    return bytes;
}

} // namespace quorvane::test
