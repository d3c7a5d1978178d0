#include "platform/streams.h"
#include "temp_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::ReadWhole;

// Tests that write files, each in a folder of its own. Where TFileStream, TCommitFileStream and
// the writers over them may make a file, and what a failed or refused write leaves, is checked
// for all of them in tests/export/save_targets_test.cpp.
class StreamFiles : public ::testing::Test {
protected:
    size_t EntryCount() const { return temporary_.EntryCount(); }
    const test::TempFolder temporary_;
    const fs::path& folder_ = temporary_.Path();
};

TEST(MemoryStream, ReadsWritesAndSeeks) {
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream.Size(), 6);
    EXPECT_EQ(stream.Position(), 6);
    stream.SetPosition(2);
    char two[2];
    stream.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "cd");
    EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soEnd), 5);
    EXPECT_EQ(stream.Remaining(), 1);
    // A plain read past the end moves what is there; an exact read raises.
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), 1);
    stream.SetPosition(4);
    EXPECT_THROW(
        {
            try {
                stream.ReadBuffer(buffer, 3);
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Stream read error");
                throw;
            }
        },
        EReadError);
    // A position before the start reads and writes nothing.
    stream.SetPosition(-4);
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_THROW(stream.ReadBuffer(buffer, 1), EReadError);
    // Seeking beyond the end and writing there fills the gap with zeros.
    stream.SetPosition(8);
    stream.WriteBuffer("z", 1);
    EXPECT_EQ(stream.Size(), 9);
    EXPECT_EQ(stream.Memory()[6], 0);
    // So does growing it.
    stream.WriteBuffer("more", 4);
    stream.SetSize(4);
    stream.SetSize(16);
    EXPECT_EQ(std::vector<uint8_t>(stream.Memory(), stream.Memory() + 16),
              std::vector<uint8_t>({'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A source that claims size bytes and gives at most 3 a read: a file cut short while it is read
// (size 10), or a pipe, whose end cannot be sought (size -1).
class ShortStream : public TStream {
public:
    explicit ShortStream(int64_t size) : size_(size) {}
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t n = std::min<int64_t>(count, 3);
        std::memset(buffer, 'x', static_cast<size_t>(n));
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        if (origin != TSeekOrigin::soEnd) {
            return offset;
        }
        return size_ < 0 ? -1 : size_ + offset;
    }

private:
    int64_t size_;
};

TEST(MemoryStream, AFailedLoadLeavesTheStreamAsItWas) {
    for (const int64_t size : {10, -1}) {
        SCOPED_TRACE(size);
        TMemoryStream stream;
        stream.WriteBuffer("kept", 4);
        stream.SetPosition(1);
        ShortStream source(size);
        try {
            stream.LoadFromStream(source);
            FAIL() << "loaded";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
        EXPECT_EQ(stream.Size(), 4);
        EXPECT_EQ(stream.Position(), 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 4), "kept");
    }
}

TEST(MemoryStream, CopiesAnotherStreamWhole) {
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    TMemoryStream copy;
    copy.CopyFrom(source, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.Memory()), 10), "0123456789");
    source.SetPosition(7);
    TMemoryStream tail;
    tail.CopyFrom(source, 3);
    EXPECT_EQ(tail.Size(), 3);
    EXPECT_THROW(tail.CopyFrom(source, 1), EReadError);
}

TEST_F(StreamFiles, FileStreamOpenErrorsNameTheFile) {
    const std::string missing = (folder_ / "missing.3ds").string();
    try {
        TFileStream stream(missing, TFileMode::fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Unable to open file \"" + missing + "\"");
    }
    // A folder is not a file to read.
    EXPECT_THROW(TFileStream(folder_.string(), TFileMode::fmOpenRead), EFOpenError);
}

TEST_F(StreamFiles, FileStreamRoundTrip) {
    const std::string name = (folder_ / "data.bin").string();
    {
        TFileStream out(name, TFileMode::fmCreate);
        out.WriteBuffer("hello", 5);
    }
    TMemoryStream in;
    in.LoadFromFile(name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.Memory()), 5), "hello");
}

TEST_F(StreamFiles, CommitReplacesTargetOnlyWhenWhole) {
    const fs::path target = folder_ / "icon.icns";
    WriteWholeFile(target.string(), "old", 3);
    EXPECT_EQ(ReadWhole(target), "old");
    {
        TCommitFileStream file(target.string());
        file.WriteBuffer("new contents", 12);
        // Until the commit the old file stands and the new bytes are elsewhere.
        EXPECT_EQ(ReadWhole(target), "old");
        file.Commit();
    }
    EXPECT_EQ(ReadWhole(target), "new contents");
    EXPECT_EQ(EntryCount(), 1u);
}

fs::perms Mode(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST_F(StreamFiles, ReplacedFileKeepsItsPermissions) {
    for (const auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0700)}) {
        const fs::path target = folder_ / "icon.ico";
        WriteWholeFile(target.string(), "old", 3);
        fs::permissions(target, mode);
        WriteWholeFile(target.string(), "new", 3);
        EXPECT_EQ(ReadWhole(target), "new");
        EXPECT_EQ(Mode(target), mode) << std::oct << static_cast<int>(mode);
        fs::remove(target);
    }
    // A new file gets what the umask leaves of 0666, as any new file does.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    WriteWholeFile((folder_ / "new.png").string(), "new", 3);
    EXPECT_EQ(Mode(folder_ / "new.png"), fs::perms(0666 & ~mask));
}

TEST_F(StreamFiles, SaveThroughALinkWritesItsTargetAndKeepsTheLink) {
    fs::create_directory(folder_ / "real");
    const fs::path target = folder_ / "real" / "icon.icns";
    const fs::path link = folder_ / "icon.icns";
    WriteWholeFile(target.string(), "old", 3);
    fs::permissions(target, fs::perms(0600));
    fs::create_symlink(fs::path("real") / "icon.icns", link);

    WriteWholeFile(link.string(), "new contents", 12);
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), fs::path("real") / "icon.icns");
    EXPECT_EQ(ReadWhole(target), "new contents");
    EXPECT_EQ(Mode(target), fs::perms(0600));
    EXPECT_EQ(EntryCount(), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "real"), {}), 1);
}

} // namespace
} // namespace quorvane
