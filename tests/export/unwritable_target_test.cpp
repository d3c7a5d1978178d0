#include "export/icns_writer.h"
#include "export/ico_writer.h"
#include "export/icon_fixture.h"
#include "platform/streams.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quorvane {
namespace {

using test::TempFolder;
using Bytes = std::vector<uint8_t>;

struct Writer {
    std::string name;
    std::function<void(const std::string&)> save;
};

std::vector<Writer> Writers() {
    struct Icons {
        std::unique_ptr<TvxBitmap> b16 = test::MakeIcon(16), b32 = test::MakeIcon(32),
                                   b48 = test::MakeIcon(48), b64 = test::MakeIcon(64),
                                   b128 = test::MakeIcon(128), b256 = test::MakeIcon(256);
    };
    const auto icons = std::make_shared<const Icons>();
    return {{"icns",
             [icons](const std::string& name) {
                 SaveIcnsFile(*icons->b16, *icons->b32, *icons->b48, *icons->b128, *icons->b256,
                              name);
             }},
            {"ico", [icons](const std::string& name) {
                 SaveIcoFile(icons->b16.get(), icons->b32.get(), icons->b48.get(), icons->b64.get(),
                             icons->b128.get(), icons->b256.get(), name);
             }}};
}

std::string CreateError(const std::filesystem::path& path) {
    return "Unable to create file \"" + path.string() + "\"";
}

std::vector<std::string> FolderContents(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UnwritableTarget, MissingFolderGivesTheCreateError) {
    for (const Writer& writer : Writers()) {
        TempFolder folder;
        const auto target = folder / "missing" / ("icon." + writer.name);
        try {
            writer.save(target.string());
            ADD_FAILURE() << writer.name << ": no error";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.Message(), CreateError(target)) << writer.name;
        }
        EXPECT_TRUE(FolderContents(folder.Path()).empty()) << writer.name;
    }
}

// Saves over an existing file in a folder that takes no new file, as an unprivileged user when
// run as root; exits 0 when the save fails with the create error.
void SaveIntoReadOnlyFolder(const Writer& writer, const std::filesystem::path& target) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::_Exit(2);
    }
    try {
        writer.save(target.string());
    } catch (const EFCreateError& error) {
        std::_Exit(error.Message() == CreateError(target) ? 0 : 3);
    } catch (...) {
        std::_Exit(4);
    }
    std::_Exit(5);
}

TEST(UnwritableTargetDeathTest, ReadOnlyFolderKeepsTheOldFile) {
    for (const Writer& writer : Writers()) {
        TempFolder folder;
        const auto readOnly = folder / "read-only";
        std::filesystem::create_directory(readOnly);
        const auto target = readOnly / ("icon." + writer.name);
        const Bytes old = {'o', 'l', 'd'};
        test::WriteBytes(target, old.data(), old.size());
        std::filesystem::permissions(target, std::filesystem::perms(0666));
        std::filesystem::permissions(readOnly, std::filesystem::perms(0555));

        EXPECT_EXIT(SaveIntoReadOnlyFolder(writer, target), testing::ExitedWithCode(0), "")
            << writer.name;
        EXPECT_EQ(test::ReadBytes(target), old) << writer.name;
        EXPECT_EQ(FolderContents(readOnly), std::vector<std::string>{target.filename().string()})
            << writer.name;
    }
}

} // namespace
} // namespace quorvane
