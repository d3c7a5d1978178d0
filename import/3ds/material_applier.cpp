#include "import/3ds/material_applier.h"

#include "import/3ds/material.h"
#include "import/3ds/texture_lookup.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

namespace quorvane {

namespace {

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

// Runs task(0) to task(count - 1), each once, on this thread and on up to count - 1 more, no
// more in all than the machine has cores. task must not raise.
void RunConcurrently(size_t count, const std::function<void(size_t)>& task) {
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            task(i);
        }
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < std::min(count, cores); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: this one does the rest
        }
    }
    work();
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
    std::vector<std::string> paths;
    for (const TMaterial3DS* material : materials) {
        if (!material || material->TextureMap.Map.MapName.empty()) {
            continue;
        }
        const std::string& path = textures_.Find(material->TextureMap.Map.MapName);
        if (!path.empty() && !images_.contains(path) &&
            std::find(paths.begin(), paths.end(), path) == paths.end()) {
            paths.push_back(path);
        }
    }
    if (paths.size() < 2) {
        return;
    }
    std::vector<std::optional<std::unique_ptr<TdxBitmap>>> decoded(paths.size());
    RunConcurrently(paths.size(), [&](size_t i) {
        try {
            decoded[i] = DecodeImage(paths[i]);
        } catch (...) {
            // Left undecoded: Image decodes it again in its turn and raises there.
        }
    });
    for (size_t i = 0; i < paths.size(); ++i) {
        if (decoded[i]) {
            images_.emplace(paths[i], std::move(*decoded[i]));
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
