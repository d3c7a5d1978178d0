/*
 * Checks how each writer from IconWriters() handles a target that cannot be created fresh. One
 * test saves into a folder that does not exist and expects the exact create error with nothing
 * left behind. The other saves in a death-test child, into a read-only folder over a file the test
 * user may write, and compares the result with a normal save of the same icon.
 */
#include "export/icon_fixture.h"
#include "export/icon_writers.h"
#include "platform/streams.h"
#include "platform/unprivileged.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// The message each writer's create error must carry, with the path quoted in the form the writer
// was given it.
std::string CreateError(const fs::path& path) {
    return "Unable to create file \"" + path.string() + "\"";
}

TEST(UnwritableTarget, MissingFolderGivesTheCreateError) {
    const auto icon = MakeIcon(256);
    for (const IconWriter& writer : IconWriters()) {
        TempFolder folder;
        const auto target = folder / "missing" / ("icon." + writer.extension);
        try {
            writer.save(*icon, target.string());
            ADD_FAILURE() << writer.extension << ": no error";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.Message(), CreateError(target)) << writer.extension;
        }
        // Checked whatever the save did: the failed save must not have made the missing folder or
        // any file.
        EXPECT_TRUE(FolderContents(folder.Path()).empty()) << writer.extension;
    }
}

// In a child process: saves over target as the unprivileged test user when run as root; exits 0
// when saved, 1 on a stream error, 2 on anything else.
[[noreturn]] void SaveAsTestUser(const IconWriter& writer, const TvxBitmap& icon,
                                 const fs::path& target) {
    DropRootInChild();
    try {
        writer.save(icon, target.string());
        // std::_Exit ends the child at once, skipping destructors and atexit handlers, so only the
        // exit code reports back to EXPECT_EXIT.
        std::_Exit(0);
    } catch (const EStreamError&) {
        std::_Exit(1);
    } catch (...) {
        std::_Exit(2);
    }
}

TEST(UnwritableTargetDeathTest, FolderWithoutNewFilesTakesAWritableFileInPlace) {
    const auto icon = MakeIcon(256, 4);
    for (const IconWriter& writer : IconWriters()) {
        TempFolder folder;
        const auto expected = folder / ("expected." + writer.extension);
        writer.save(*icon, expected.string());

        const auto readOnly = folder / "read-only";
        fs::create_directory(readOnly);
        const auto target = readOnly / ("icon." + writer.extension);
        const Bytes old = {'o', 'l', 'd'};
        WriteBytes(target, old.data(), old.size());
        fs::permissions(target, fs::perms(0640));
        ASSERT_TRUE(GiveToTestUser(target));
        // Locked last, after the old file, its mode and its owner are in place: 0555 lets the
        // folder be entered and read but gain no new entries.
        fs::permissions(readOnly, fs::perms(0555));

        EXPECT_EXIT(SaveAsTestUser(writer, *icon, target), testing::ExitedWithCode(0), "")
            << writer.extension;
        EXPECT_EQ(ReadBytes(target), ReadBytes(expected)) << writer.extension;
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, fs::perms(0640));
        // Only the target may remain; a side file left in the folder fails here.
        EXPECT_EQ(FolderContents(readOnly), std::vector<std::string>{target.filename().string()})
            << writer.extension;
    }
}

} // namespace
} // namespace quorvane::test
