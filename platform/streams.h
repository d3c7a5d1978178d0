#pragma once

#include "platform/exception.h"
#include "platform/uninitialised_allocator.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class QSaveFile;

namespace quorvane {

// Stream errors carry the run-time library's exact texts.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
};
class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};
class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& fileName)
        : EStreamError(FormatMessage("Unable to open file \"%s\"", fileName)) {}
};
class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const std::string& fileName)
        : EStreamError(FormatMessage("Unable to create file \"%s\"", fileName)) {}
};
class EFWriteError : public EStreamError {
public:
    explicit EFWriteError(const std::string& fileName)
        : EStreamError(FormatMessage("Unable to write file \"%s\"", fileName)) {}
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A seekable sequence of bytes. Read and Write move as far as they can and return the count
// moved; ReadBuffer and WriteBuffer move exactly the count or raise.
class TStream {
public:
    virtual ~TStream() = default;

    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    virtual int64_t Size();
    // Bytes from the position to the end (0 when the position lies beyond it).
    int64_t Remaining();

    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from source's position; count 0 copies the whole source from its start.
    int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a growing block of memory.
class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }

    const uint8_t* Memory() const { return data_.data(); }
    uint8_t* Memory() { return data_.data(); }
    void SetSize(int64_t size);
    void Clear();
    // Takes the whole of source, read from its start in one read into storage sized once, and
    // sets the position to 0. A source that cannot tell its size, or gives fewer bytes than it
    // has, raises EReadError; the stream then keeps what it held.
    void LoadFromStream(TStream& source);
    void LoadFromFile(const std::string& fileName);
    std::vector<uint8_t> TakeBytes();

private:
    // Grows or shrinks to size bytes; new bytes are zero.
    void Resize(size_t size);

    // Grows without zeroing: each new byte is set before it can be read.
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> data_;
    int64_t position_ = 0;
};

enum class TFileMode { fmOpenRead, fmCreate };

// A stream over a file on disk. fmCreate truncates or creates the file in place; writers of
// user files go through TCommitFileStream instead.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    int fd_ = -1;
};

// Writes a user's file on commit (over QSaveFile): the bytes go to a temporary file in the
// target's folder, and Commit() syncs it to disk and puts it in the target's place. A target
// reached through a symbolic link is written where the link points, and the link stays; a
// replaced file keeps its permissions. An existing file that is not writable is refused.
// Where the folder takes no new file, an existing writable file is written in place instead.
// Destroyed without a commit, or after any failure, it leaves the target as it was (in place: as
// far as it was written). Failures name the target: "Unable to create file" when the file cannot
// be opened for writing, "Unable to write file" when a write or the commit fails.
class TCommitFileStream : public TStream {
public:
    explicit TCommitFileStream(const std::string& fileName);
    ~TCommitFileStream() override;
    TCommitFileStream(const TCommitFileStream&) = delete;
    TCommitFileStream& operator=(const TCommitFileStream&) = delete;

    // Write only: reads take nothing.
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void Commit();
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    std::unique_ptr<QSaveFile> file_;
};

// Writes count bytes to fileName through a TCommitFileStream.
void WriteWholeFile(const std::string& fileName, const void* data, int64_t count);

} // namespace quorvane
