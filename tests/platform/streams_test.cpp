#include "platform/streams.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temporary_.isValid());
        folder_ = temporary_.path().toStdString();
    }
    // A test may take the folder's write permission away; the folder is removed with it back.
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    }
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }
    QTemporaryDir temporary_{QDir::tempPath() + "/quorvane-streams-XXXXXX"};
    fs::path folder_;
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

TEST_F(TempFolder, FileStreamMessagesNameTheFile) {
    const std::string missing = (folder_ / "missing.3ds").string();
    try {
        TFileStream stream(missing, TFileMode::fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Unable to open file \"" + missing + "\"");
    }
    const std::string nowhere = (folder_ / "no-such-folder" / "x.ico").string();
    try {
        TFileStream stream(nowhere, TFileMode::fmCreate);
        FAIL() << "created a file in a missing folder";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Unable to create file \"" + nowhere + "\"");
    }
    // A folder is not a file to read.
    EXPECT_THROW(TFileStream(folder_.string(), TFileMode::fmOpenRead), EFOpenError);
}

TEST_F(TempFolder, FileStreamRoundTrip) {
    const std::string name = (folder_ / "data.bin").string();
    {
        TFileStream out(name, TFileMode::fmCreate);
        out.WriteBuffer("hello", 5);
    }
    TMemoryStream in;
    in.LoadFromFile(name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.Memory()), 5), "hello");
}

TEST_F(TempFolder, CommitReplacesTargetOnlyWhenWhole) {
    const fs::path target = folder_ / "icon.icns";
    WriteFileAtomically(target.string(), "old", 3);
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

TEST_F(TempFolder, AbandonedWriteLeavesOldFileAndNoTemporary) {
    const fs::path target = folder_ / "icon.ico";
    WriteFileAtomically(target.string(), "old", 3);
    try {
        TCommitFileStream file(target.string());
        file.WriteBuffer("partial", 7);
        throw Exception("encoder failed");
    } catch (const Exception&) {
    }
    EXPECT_EQ(ReadWhole(target), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(TempFolder, ShortWriteRaisesNamingTheFileAndKeepsOldFile) {
    // A file size limit makes the system write short, as a full disk does.
    const fs::path target = folder_ / "out.png";
    WriteFileAtomically(target.string(), "old", 3);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    std::string message;
    try {
        const std::vector<char> bytes(4096, 'x');
        WriteFileAtomically(target.string(), bytes.data(), 4096);
    } catch (const EFWriteError& e) {
        message = e.Message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(message, "Unable to write file \"" + target.string() + "\"");
    EXPECT_EQ(ReadWhole(target), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(TempFolder, UnwritableFolderRaisesCreateError) {
    if (::geteuid() == 0) {
        // root writes into read-only folders; a missing folder shows the same path.
        const std::string target = (folder_ / "gone" / "x.png").string();
        EXPECT_THROW(TCommitFileStream file(target), EFCreateError);
        return;
    }
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string target = (folder_ / "x.png").string();
    try {
        TCommitFileStream file(target);
        FAIL() << "created a file in a read-only folder";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Unable to create file \"" + target + "\"");
    }
}

} // namespace
} // namespace quorvane
