#pragma once

#include "platform/image/webp_chunks.h"

#include <QIODevice>

namespace quorvane {

// The bytes of a WebP file that its image needs (WebpImagePart), read as one random-access
// device: the RIFF header that says they are all, then the file's own bytes up to the end of the
// image, then the padding byte where the file ends without it. Opened for reading.
class WebpImageFile : public QIODevice {
public:
    // The file open as fd (not owned), which must stay open as long as this device.
    WebpImageFile(int fd, const WebpImageBytes& bytes);

    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const int fd_;
    const WebpImageBytes bytes_;
};

} // namespace quorvane
