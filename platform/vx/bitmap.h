#pragma once

#include "platform/color.h"
#include "platform/exception.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvane {

class TStream;
class TvxCanvas;

// A bitmap that could not be saved; the message names the file.
class EImageSaveError : public Exception {
public:
    using Exception::Exception;
};

// A bitmap of 32-bit pixels with premultiplied alpha: bytes red, green, blue, alpha in memory,
// rows top to bottom, no padding between rows.
class TvxBitmap {
public:
    TvxBitmap(int width, int height);
    ~TvxBitmap();
    TvxBitmap(const TvxBitmap&) = delete;
    TvxBitmap& operator=(const TvxBitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Resizes to width x height with all pixels 0; keeps the pixels when the size is the same.
    void SetSize(int width, int height);
    // Fills every pixel with the colour (0xAARRGGBB), premultiplied.
    void Clear(TAlphaColor color);

    uint8_t* ScanLine(int y) { return image_.scanLine(y); }
    const uint8_t* ScanLine(int y) const { return image_.constScanLine(y); }
    uint8_t* Bits() { return image_.bits(); }
    const uint8_t* Bits() const { return image_.constBits(); }

    TvxCanvas& Canvas();

    // The pixels as a QImage in Format_RGBA8888_Premultiplied (shares the data).
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }
    // A copy of the pixels with straight colours (StraightenPixels), in Format_RGBA8888: what
    // every file written from the bitmap holds.
    QImage StraightImage() const;

    // Writes the bitmap as an image file of the type that the lower-cased extension of fileName
    // names: ".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff" through the image writer, ".jp2"
    // as lossless JPEG 2000 with an alpha channel; the colours are written straight. Any other
    // extension, or none, raises EImageSaveError "Unable to save "<fileName>": the image type
    // is not supported." and writes nothing. The image is encoded whole before the file is
    // opened, and the file is written through TCommitFileStream; a failed encoding raises and
    // leaves any earlier file of that name as it was. params holds encoder options; none are
    // read.
    void SaveToFile(const std::string& fileName, const std::string& params = "") const;
    // Writes the bitmap to a stream in an image format named like QImageWriter's ("png", ...),
    // the colours straight. quality is the writer's 0..100 setting (for PNG: higher is faster
    // and larger); -1 keeps the writer's default.
    void SaveToStream(TStream& stream, const std::string& format, int quality = -1) const;

private:
    QImage image_;
    std::unique_ptr<TvxCanvas> canvas_;
};

} // namespace quorvane
