#pragma once

#include "platform/exception.h"
#include "platform/image/texture_limits.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quorvane {

struct ImageFileHeader;

// Raised by TdxBitmap::LoadFromFile for a file that cannot be read or decoded.
class EdxBitmapError : public Exception {
public:
    using Exception::Exception;
};

// Width x Height pixels of four bytes: red, green, blue, alpha (straight, not premultiplied).
// Rows follow OpenGL's order: the first row in memory is the one at texture coordinate 0 (for
// a loaded image its top row) and, for a render target, the bottom row of the picture. The
// renderer's TdxOffscreenBitmap (platform/render) is a bitmap with an OpenGL canvas that draws
// into these pixels.
class TdxBitmap {
public:
    TdxBitmap();
    TdxBitmap(int width, int height);
    ~TdxBitmap();
    TdxBitmap(const TdxBitmap&) = delete;
    TdxBitmap& operator=(const TdxBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // New pixels, all 0, only when the size differs. Raises an error for a negative size.
    void SetSize(int width, int height);
    // The pixels to change: a bitmap that shares its pixels (see Assign) first takes a copy.
    uint8_t* Bits();
    const uint8_t* Bits() const { return bits_.get(); }

    // Takes the source's size and pixels. The pixels are shared, not copied, until either
    // bitmap's pixels are changed through Bits().
    void Assign(const TdxBitmap& source);

    // Reads an image file and takes its size: JPEG, PNG, BMP, GIF, PNM, TGA, and whatever else
    // Qt's installed image readers recognise (TIFF and WebP among them), told apart by their
    // content, not by the name (see DecodeImageFile). The file is opened without waiting for
    // another process. Raises EdxBitmapError naming the file when it cannot be opened, is no
    // regular file, cannot be decoded, holds no pixels, exceeds the texture limits
    // (texture_limits.h) or costs more than mostBytes to decode (DecodeCostBytes), is a TGA whose
    // header asks for more pixels than its file can hold, or is refused for what its walk finds
    // (a JPEG of more scans than an image needs, say); the bitmap then keeps what it held. With
    // the header ReadImageFileHeader read of the file, the decode takes up what that found as
    // long as the file is the same and unchanged.
    void LoadFromFile(const std::string& fileName, int64_t mostBytes = kAnyDecodeCost,
                      const ImageFileHeader* header = nullptr);

    // Grows by one whenever the pixels are replaced or changed; the bitmap then leaves its render
    // cache behind, and the renderer makes its texture anew.
    uint64_t Revision() const { return revision_; }
    void Changed() {
        ++revision_;
        cache_.reset();
    }

    // Texture objects the renderer keeps for the pixels. Bitmaps that share pixels (see Assign)
    // share them, and the last of them frees them; a bitmap that takes a copy of shared pixels
    // (Bits) starts without.
    struct RenderCache {
        virtual ~RenderCache() = default;
    };
    RenderCache* Cache() const { return cache_ ? cache_->get() : nullptr; }
    void SetCache(std::unique_ptr<RenderCache> cache) const;

private:
    size_t ByteCount() const;

    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<uint8_t> bits_; // ByteCount() bytes; shared with bitmaps assigned from this
    uint64_t revision_ = 0;
    // The pixels' render cache, shared as they are.
    mutable std::shared_ptr<std::unique_ptr<RenderCache>> cache_;
};

} // namespace quorvane
