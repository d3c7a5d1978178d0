#include "import/3ds/material_applier.h"

#include "import/3ds/material.h"
#include "import/3ds/texture_lookup.h"
#include "platform/concurrent.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/mesh.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace quorvane {

namespace {

// Decoding on other threads pays only when they get work enough to outweigh waking them, which
// takes tens of microseconds on a virtual machine: when the files besides the largest hold fewer
// bytes than this (about what such a time decodes of an uncompressed TGA file), all are decoded
// on the calling thread.
constexpr uintmax_t kConcurrentBytes = 64 * 1024;

// The image at path, or null when the file is no image that can be decoded.
std::unique_ptr<TdxBitmap> DecodeImage(const std::string& path) {
    auto image = std::make_unique<TdxBitmap>();
    try {
        image->LoadFromFile(path);
    } catch (const EdxBitmapError&) {
        return nullptr;
    }
    return image;
}

// The file's size in bytes; 0 when it cannot be told.
uintmax_t FileSize(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

uint32_t ColourByte(float component) {
    const double value = std::trunc(static_cast<double>(component) * 255.0);
    // What fits a 64-bit integer keeps its low eight bits, as the two's complement has them.
    if (!(std::fabs(value) < 9.2e18)) {
        throw Exception("Invalid floating point operation");
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)) & 0xFF);
}

} // namespace

TAlphaColor DiffuseColor3DS(const TMaterial3DS& material) {
    const TRGB3DS& diffuse = material.Diffuse;
    return 0xFF000000u | ColourByte(diffuse.R) << 16 | ColourByte(diffuse.G) << 8 |
           ColourByte(diffuse.B);
}

void TMaterialApplier3DS::Apply(TdxMesh& mesh, const TMaterial3DS& material, TAlphaColor diffuse) {
    mesh.Material().SetDiffuseColor(diffuse);

    const std::string& mapName = material.TextureMap.Map.MapName;
    if (mapName.empty() || !bitmapList_) {
        return;
    }
    const std::string& path = textures_.Find(mapName);
    if (path.empty()) {
        return;
    }
    const TdxBitmap* image = Image(path);
    if (!image) {
        return;
    }
    TdxBitmapStream& item = bitmapList_->Bitmaps().Add();
    item.SetName(mapName);
    item.Bitmap().Assign(*image);
    mesh.Material().SetBitmap(mapName);
}

void TMaterialApplier3DS::DecodeAhead(const std::vector<const TMaterial3DS*>& materials) {
    if (!bitmapList_) {
        return;
    }
    std::vector<std::pair<uintmax_t, std::string>> files; // size and path
    for (const TMaterial3DS* material : materials) {
        if (!material || material->TextureMap.Map.MapName.empty()) {
            continue;
        }
        const std::string& path = textures_.Find(material->TextureMap.Map.MapName);
        if (!path.empty() && !images_.contains(path) &&
            std::none_of(files.begin(), files.end(),
                         [&](const auto& f) { return f.second == path; })) {
            files.emplace_back(FileSize(path), path);
        }
    }
    // Largest first: the calling thread takes it, while the others are shared out.
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    uintmax_t besidesLargest = 0;
    for (size_t i = 1; i < files.size(); ++i) {
        besidesLargest += files[i].first;
    }
    if (besidesLargest < kConcurrentBytes) {
        return;
    }
    std::vector<std::optional<std::unique_ptr<TdxBitmap>>> decoded(files.size());
    RunConcurrently(files.size(), [&](size_t i) {
        try {
            decoded[i] = DecodeImage(files[i].second);
        } catch (...) {
            // Left undecoded: Image decodes it again in its turn and raises there.
        }
    });
    for (size_t i = 0; i < files.size(); ++i) {
        if (decoded[i]) {
            images_.emplace(files[i].second, std::move(*decoded[i]));
        }
    }
}

const TdxBitmap* TMaterialApplier3DS::Image(const std::string& path) {
    const auto known = images_.find(path);
    if (known != images_.end()) {
        return known->second.get();
    }
    return images_.emplace(path, DecodeImage(path)).first->second.get();
}

} // namespace quorvane
