#include "platform/streams.h"

#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvane {

// ---- TStream ----

int64_t TStream::Size() {
    const int64_t here = Seek(0, TSeekOrigin::soCurrent);
    const int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(here, TSeekOrigin::soBeginning);
    return end;
}

int64_t TStream::Remaining() {
    const int64_t here = Position();
    return std::max<int64_t>(0, Size() - here);
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count < 0 || (count > 0 && Read(buffer, count) != count)) {
        throw EReadError();
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count > 0 && Write(buffer, count) != count)) {
        throw EWriteError();
    }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || position_ < 0 || position_ >= Size()) {
        return 0;
    }
    const int64_t n = std::min(count, Size() - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0 || position_ < 0) {
        return 0;
    }
    const int64_t end = position_ + count;
    if (end > Size()) {
        // Zeros only in a gap between the old end and the position; the rest is written here.
        if (position_ > Size()) {
            Resize(static_cast<size_t>(position_));
        }
        data_.resize(static_cast<size_t>(end));
    }
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::soBeginning:
        position_ = offset;
        break;
    case TSeekOrigin::soCurrent:
        position_ += offset;
        break;
    case TSeekOrigin::soEnd:
        position_ = Size() + offset;
        break;
    }
    return position_;
}

void TMemoryStream::Resize(size_t size) {
    const size_t old = data_.size();
    data_.resize(size);
    if (size > old) {
        std::memset(data_.data() + old, 0, size - old);
    }
}

void TMemoryStream::SetSize(int64_t size) {
    Resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
    data_.clear();
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const int64_t size = source.Size();
    // A source that cannot tell its size (a pipe) has nothing to size the storage by.
    if (size < 0) {
        throw EReadError();
    }
    // Read straight into new storage; the stream stays as it was when the read fails.
    decltype(data_) bytes(static_cast<size_t>(size));
    source.ReadBuffer(bytes.data(), size);
    data_ = std::move(bytes);
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::fmOpenRead);
    LoadFromStream(file);
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
    std::vector<uint8_t> bytes(data_.begin(), data_.end());
    Clear();
    return bytes;
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fileName_(fileName) {
    if (mode == TFileMode::fmOpenRead) {
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0) {
            throw EFOpenError(fileName);
        }
    } else {
        fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            throw EFCreateError(fileName);
        }
    }
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

namespace {

int64_t ReadAll(int fd, void* buffer, int64_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, out + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += n;
    }
    return done;
}

int64_t WriteAll(int fd, const void* buffer, int64_t count) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, in + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += n;
    }
    return done;
}

int64_t SeekFd(int fd, int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t result = ::lseek(fd, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

} // namespace

int64_t TFileStream::Read(void* buffer, int64_t count) {
    return count <= 0 ? 0 : ReadAll(fd_, buffer, count);
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    return count <= 0 ? 0 : WriteAll(fd_, buffer, count);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    return SeekFd(fd_, offset, origin);
}

// ---- TCommitFileStream ----

TCommitFileStream::TCommitFileStream(const std::string& fileName)
    : fileName_(fileName), file_(std::make_unique<QSaveFile>(QString::fromStdString(fileName))) {
    // In a folder that takes no new file, an existing writable file is still written in place.
    file_->setDirectWriteFallback(true);
    // Unbuffered: each write reaches the file at once, so a short write (a full disk) shows at
    // the write that failed. A buffered write that fails only when QSaveFile flushes it at the
    // commit is not reported by the commit.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw EFCreateError(fileName);
    }
}

// Without a commit, QSaveFile drops what was written.
TCommitFileStream::~TCommitFileStream() = default;

int64_t TCommitFileStream::Read(void* /*buffer*/, int64_t /*count*/) {
    return 0;
}

int64_t TCommitFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) {
        return 0;
    }
    if (!file_ || file_->write(static_cast<const char*>(buffer), count) != count) {
        file_.reset();
        throw EFWriteError(fileName_);
    }
    return count;
}

int64_t TCommitFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (!file_) {
        return -1;
    }
    const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                         : origin == TSeekOrigin::soCurrent ? file_->pos()
                                                            : file_->size();
    return file_->seek(base + offset) ? file_->pos() : -1;
}

void TCommitFileStream::Commit() {
    // commit() syncs the data to disk before the file takes the target's place, but does not
    // check the sync; it is made and checked here first, so a file whose data may not have
    // reached the disk never replaces the target.
    const bool committed =
        file_ && file_->flush() && ::fdatasync(file_->handle()) == 0 && file_->commit();
    file_.reset();
    if (!committed) {
        throw EFWriteError(fileName_);
    }
}

void WriteWholeFile(const std::string& fileName, const void* data, int64_t count) {
    TCommitFileStream file(fileName);
    file.WriteBuffer(data, count);
    file.Commit();
}

} // namespace quorvane
