#pragma once

#include "platform/color.h"

#include <functional>
#include <string>

namespace quorvane {

enum TdxFillMode { dxSolid, dxWireframe };

// How a shape is drawn: its colours (0xAARRGGBB, also readable and writable as "#AARRGGBB"
// text), its fill mode and the name of its texture in the scene's bitmap list. A new material
// is diffuse "#FF707070", ambient "#FF202020", solid, without texture. Every change runs the
// change callback (the shape's, which notifies the scene).
class TdxMaterial {
public:
    explicit TdxMaterial(std::function<void()> onChange = {}) : onChange_(std::move(onChange)) {}
    TdxMaterial(const TdxMaterial&) = delete;
    TdxMaterial& operator=(const TdxMaterial&) = delete;

    TAlphaColor DiffuseColor() const { return diffuse_; }
    void SetDiffuseColor(TAlphaColor color);
    std::string Diffuse() const { return dxColorToStr(diffuse_); }
    void SetDiffuse(const std::string& text) { SetDiffuseColor(dxStrToColor(text)); }

    TAlphaColor AmbientColor() const { return ambient_; }
    void SetAmbientColor(TAlphaColor color);
    std::string Ambient() const { return dxColorToStr(ambient_); }
    void SetAmbient(const std::string& text) { SetAmbientColor(dxStrToColor(text)); }

    TdxFillMode FillMode() const { return fillMode_; }
    void SetFillMode(TdxFillMode mode);

    // The Name of a TdxBitmapStream of the scene's bitmap list; empty for none. The texture
    // modulates the diffuse colour.
    const std::string& Bitmap() const { return bitmap_; }
    void SetBitmap(const std::string& name);

    void Assign(const TdxMaterial& source);

private:
    void Changed() {
        if (onChange_) {
            onChange_();
        }
    }

    TAlphaColor diffuse_ = 0xFF707070;
    TAlphaColor ambient_ = 0xFF202020;
    TdxFillMode fillMode_ = dxSolid;
    std::string bitmap_;
    std::function<void()> onChange_;
};

} // namespace quorvane
