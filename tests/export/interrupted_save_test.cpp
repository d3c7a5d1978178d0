#include "export/icon_fixture.h"
#include "export/icon_writers.h"
#include "platform/unprivileged.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mman.h>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSide = 256;

// A 256 x 256 bitmap over memory that cannot be read: a writer's first look at its pixels, which
// happens while the icon is being encoded, stops the process.
class UnreadableBitmap {
public:
    UnreadableBitmap() {
        memory_ = ::mmap(nullptr, kBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory_ != MAP_FAILED) {
            bitmap_.Image() = QImage(static_cast<uchar*>(memory_), kSide, kSide, 4 * kSide,
                                     QImage::Format_RGBA8888_Premultiplied);
        }
    }
    ~UnreadableBitmap() {
        bitmap_.Image() = QImage();
        if (memory_ != MAP_FAILED) {
            ::munmap(memory_, kBytes);
        }
    }
    UnreadableBitmap(const UnreadableBitmap&) = delete;
    UnreadableBitmap& operator=(const UnreadableBitmap&) = delete;

    bool Ready() const { return memory_ != MAP_FAILED; }
    const TvxBitmap& Bitmap() const { return bitmap_; }

private:
    static constexpr size_t kBytes = 4 * kSide * kSide;
    void* memory_ = MAP_FAILED;
    TvxBitmap bitmap_{0, 0};
};

void KillSelf(int) {
    ::kill(::getpid(), SIGKILL);
}

// In a child process: saves the unreadable bitmap, as the unprivileged test user when asked and
// run as root. The read of its pixels ends the process with SIGKILL, as kill -9 during the save
// would; reaching the end of the save exits 0 instead.
[[noreturn]] void SaveUntilKilled(const IconWriter& writer, const UnreadableBitmap& icon,
                                  const fs::path& target, bool asTestUser) {
    if (asTestUser) {
        DropRootInChild();
    }
    struct sigaction action {};
    action.sa_handler = KillSelf;
    ::sigaction(SIGSEGV, &action, nullptr);
    try {
        writer.save(icon.Bitmap(), target.string());
    } catch (...) {
    }
    std::_Exit(0);
}

// Nothing of the file exists while the icon is encoded: a save killed then leaves the folder as
// it was, whether the file would have replaced an earlier one through a temporary file or, in a
// folder that takes no new file, been written in place.
TEST(InterruptedSaveDeathTest, KilledWhileEncodingLeavesTheFolderAsItWas) {
    const UnreadableBitmap icon;
    ASSERT_TRUE(icon.Ready());
    const struct {
        const char* name;
        bool existing;
        bool readOnlyFolder;
    } cases[] = {
        {"new file", false, false},
        {"over an earlier file", true, false},
        {"in place in a folder without new files", true, true},
    };
    const Bytes old = {'o', 'l', 'd'};
    for (const IconWriter& writer : IconWriters()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(writer.extension + ", " + c.name);
            TempFolder folder;
            const auto target = folder / ("icon." + writer.extension);
            if (c.existing) {
                WriteBytes(target, old.data(), old.size());
                fs::permissions(target, fs::perms(0644));
                ASSERT_TRUE(GiveToTestUser(target));
            }
            if (c.readOnlyFolder) {
                fs::permissions(folder.Path(), fs::perms(0555));
            }
            const auto before = FolderContents(folder.Path());

            EXPECT_EXIT(SaveUntilKilled(writer, icon, target, c.readOnlyFolder),
                        testing::KilledBySignal(SIGKILL), "");
            EXPECT_EQ(FolderContents(folder.Path()), before);
            if (c.existing) {
                EXPECT_EQ(ReadBytes(target), old);
            }
        }
    }
}

} // namespace
} // namespace quorvane::test
