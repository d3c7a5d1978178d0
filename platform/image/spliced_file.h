#pragma once

#include <QIODevice>
#include <cstdint>
#include <vector>

namespace quorvane {

// A run of bytes of a file: where it starts and how many bytes it has.
struct FilePart {
    int64_t offset;
    int64_t length;
};

// Parts of an open file, read one after another as one random-access device, without copying
// them: what a decoder reads of a file with some of its bytes left out. Opened for reading.
class SplicedFile : public QIODevice {
public:
    // The file open as fd (not owned), which must stay open as long as this device.
    SplicedFile(int fd, std::vector<FilePart> parts);

    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const int fd_;
    std::vector<FilePart> parts_;
    std::vector<int64_t> starts_; // where each part starts in the device
    int64_t size_ = 0;
};

} // namespace quorvane
