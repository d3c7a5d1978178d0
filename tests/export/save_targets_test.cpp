// What every way of writing a user's file does with the file it is given: where a whole save
// goes, when it is refused, and what a save that fails or is killed leaves behind.

#include "export/icon_fixture.h"
#include "export/icon_writers.h"
#include "platform/streams.h"
#include "platform/unprivileged.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Matcher;

constexpr int kSide = 256;
const std::string kOld = "old";

std::string CreateError(const std::string& path) {
    return "EFCreateError: Unable to create file \"" + path + "\"";
}

std::string WriteError(const std::string& path) {
    return "EFWriteError: Unable to write file \"" + path + "\"";
}

int64_t PixelBytes(const TvxBitmap& bitmap) {
    return int64_t{4} * bitmap.Width() * bitmap.Height();
}

// One way the program writes a file from the 256-pixel icon.
struct Writer {
    std::string name;
    std::string extension;
    std::function<void(const TvxBitmap& icon, const std::string& fileName)> save;
    // Whether the file is made from the pixels before it is opened, so that a save killed while
    // it reads them has not touched the target yet.
    bool encodes = true;
    // Whether the bytes go to a temporary file that takes the target's place only when whole.
    bool commits = true;
    // A save that fails before the file is whole, and what it raises; none where the writer has
    // no such failure.
    std::function<void(const std::string& fileName)> failingSave;
    std::function<Matcher<const std::string&>(const std::string& fileName)> failure;
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

// The raw streams write the icon's pixel bytes; the icon writers and the image saver encode it.
std::vector<Writer> Writers() {
    std::vector<Writer> writers = {
        {"TFileStream",
         "bin",
         [](const TvxBitmap& icon, const std::string& name) {
             TFileStream file(name, TFileMode::fmCreate);
             file.WriteBuffer(icon.Bits(), PixelBytes(icon));
         },
         false,
         false,
         {},
         {}},
        {"WriteWholeFile", "bin",
         [](const TvxBitmap& icon, const std::string& name) {
             WriteWholeFile(name, icon.Bits(), PixelBytes(icon));
         },
         false, true,
         // The caller gives up between the writes and the commit.
         [](const std::string& name) {
             TCommitFileStream file(name);
             file.WriteBuffer("partial", 7);
             throw Exception("the icon could not be made");
         },
         [](const std::string&) {
             return Matcher<const std::string&>("Exception: the icon could not be made");
         }},
    };
    // An empty bitmap has nothing to encode.
    const auto saveEmpty = [](const std::string& name) { TvxBitmap(0, 0).SaveToFile(name); };
    for (const IconWriter& icon : IconWriters()) {
        Writer writer{icon.extension, icon.extension, icon.save, true, true, {}, {}};
        if (icon.extension == "png") {
            writer.failingSave = saveEmpty;
            // The reason comes from the image writer.
            writer.failure = [](const std::string& name) {
                return ::testing::StartsWith("EImageSaveError: Unable to save \"" + name + "\": ");
            };
        }
        writers.push_back(writer);
    }
    writers.push_back(
        {"jp2", "jp2",
         [](const TvxBitmap& icon, const std::string& name) { icon.SaveToFile(name, ""); }, true,
         true, saveEmpty,
         [](const std::string& name) {
             return Matcher<const std::string&>("EImageSaveError: Unable to save \"" + name +
                                                "\": the image is empty.");
         }});
    return writers;
}

// What a save ended with: "saved", or the class and message of what it raised.
std::string OutcomeOf(const std::function<void()>& save) {
    try {
        save();
        return "saved";
    } catch (const EFCreateError& e) {
        return "EFCreateError: " + e.Message();
    } catch (const EFWriteError& e) {
        return "EFWriteError: " + e.Message();
    } catch (const EImageSaveError& e) {
        return "EImageSaveError: " + e.Message();
    } catch (const Exception& e) {
        return "Exception: " + e.Message();
    } catch (const std::exception& e) {
        return std::string("std::exception: ") + e.what();
    }
}

// Runs body in a child process, as the unprivileged test user when the tests run as root (root
// writes regardless of permissions), and returns the text body returned, or how the child ended
// when it returned none. A child that has not ended within a minute is killed.
std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        DropRootInChild();
        const std::string text = body();
        const ssize_t written = ::write(fds[1], text.data(), text.size());
        std::_Exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return "no child";
    }
    std::string text;
    bool timedOut = false;
    const auto cap = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            cap - std::chrono::steady_clock::now());
        pollfd ready{fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        char chunk[512];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (timedOut) {
        return "no end within a minute";
    }
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) {
        return "could not become the test user";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child ended with status " + std::to_string(status);
    }
    return text;
}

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

fs::perms Mode(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

// Where a save is sent: the folder it names, and an earlier file of its name.
struct Situation {
    const char* name;
    enum class Folder { kWritable, kTakesNoNewFile, kMissing } folder;
    std::optional<fs::perms> earlier; // the permissions of an earlier file, if there is one
    bool made; // whether a whole save makes the file; else it raises the create error
};
using Folder = Situation::Folder;

const Situation kSituations[] = {
    {"a new file", Folder::kWritable, std::nullopt, true},
    {"over an earlier file", Folder::kWritable, fs::perms(0640), true},
    {"over an earlier file that is not writable", Folder::kWritable, fs::perms(0444), false},
    {"in place in a folder that takes no new file", Folder::kTakesNoNewFile, fs::perms(0640), true},
    {"a new file in a folder that takes no new file", Folder::kTakesNoNewFile, std::nullopt, false},
    {"in a missing folder", Folder::kMissing, std::nullopt, false},
};

// A situation set up in a folder of its own, everything in it given to the test user, and
// what was there before the save.
class Target {
public:
    Target(const Situation& situation, const std::string& extension)
        : situation_(situation), folder_(parent_ / "folder"),
          path_(folder_ / ("icon." + extension)) {
        ready_ = GiveToTestUser(parent_.Path());
        if (situation.folder != Folder::kMissing) {
            fs::create_directory(folder_);
            ready_ = ready_ && GiveToTestUser(folder_);
        }
        if (situation.earlier) {
            WriteWhole(path_, kOld);
            fs::permissions(path_, *situation.earlier);
            ready_ = ready_ && GiveToTestUser(path_);
        }
        if (situation.folder == Folder::kTakesNoNewFile) {
            fs::permissions(folder_, fs::perms(0555));
        }
        parentBefore_ = FolderContents(parent_.Path());
        if (fs::exists(folder_)) {
            folderBefore_ = FolderContents(folder_);
        }
    }

    bool Ready() const { return ready_; }
    std::string Path() const { return path_.string(); }

    // Checks the folders after a save that was made (holding saved) or not.
    void ExpectAfter(bool made, const Bytes& saved) const {
        EXPECT_EQ(FolderContents(parent_.Path()), parentBefore_) << "no folder is made";
        if (situation_.folder == Folder::kMissing) {
            return;
        }
        std::vector<std::string> entries = folderBefore_;
        if (made && !situation_.earlier) {
            entries.push_back(path_.filename().string());
        }
        EXPECT_EQ(FolderContents(folder_), entries) << "no temporary file may remain";
        if (made) {
            const Bytes holds = ReadBytes(path_);
            EXPECT_TRUE(holds == saved) << "the file holds " << holds.size() << " bytes, not the "
                                        << saved.size() << " of the save";
        } else if (situation_.earlier) {
            EXPECT_EQ(ReadWhole(path_), kOld);
        }
        if (situation_.earlier) {
            EXPECT_EQ(Mode(path_), *situation_.earlier);
        }
    }

private:
    const Situation& situation_;
    const TempFolder parent_;
    const fs::path folder_;
    const fs::path path_;
    bool ready_ = false;
    std::vector<std::string> parentBefore_, folderBefore_;
};

class EveryWriter : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        const TempFolder reference;
        const fs::path path = reference / ("icon." + GetParam().extension);
        GetParam().save(*icon_, path.string());
        saved_ = ReadBytes(path);
        ASSERT_FALSE(saved_.empty());
    }

    const std::unique_ptr<TvxBitmap> icon_ = MakeIcon(kSide, 4);
    Bytes saved_; // what a whole save of the icon writes
};

// A whole save writes the file where the folder and the file allow it, through a temporary file
// or, in a folder that takes no new file, in place; the file keeps its permissions. Elsewhere it
// raises the create error and leaves everything as it was. Nothing of the file exists while the
// icon is encoded: a save killed then leaves the folder as it was.
TEST_P(EveryWriter, SavesWhereItMayAndNowhereElse) {
    const Writer& writer = GetParam();
    const UnreadableBitmap unreadable;
    ASSERT_TRUE(unreadable.Ready());
    for (const Situation& situation : kSituations) {
        SCOPED_TRACE(situation.name);
        {
            const Target target(situation, writer.extension);
            ASSERT_TRUE(target.Ready());
            const std::string outcome =
                InChild([&] { return OutcomeOf([&] { writer.save(*icon_, target.Path()); }); });
            EXPECT_EQ(outcome, situation.made ? "saved" : CreateError(target.Path()));
            target.ExpectAfter(situation.made, saved_);
        }
        if (writer.encodes) {
            SCOPED_TRACE("killed while encoding");
            const Target target(situation, writer.extension);
            ASSERT_TRUE(target.Ready());
            const std::string outcome = InChild([&] {
                // The read of the pixels ends the process with SIGKILL, as kill -9 would.
                struct sigaction action {};
                action.sa_handler = KillSelf;
                ::sigaction(SIGSEGV, &action, nullptr);
                return OutcomeOf([&] { writer.save(unreadable.Bitmap(), target.Path()); });
            });
            EXPECT_EQ(outcome, "killed by signal " + std::to_string(SIGKILL));
            target.ExpectAfter(false, {});
        }
    }
}

// Ways a save over an earlier file fails; each leaves the earlier file as it was and no other.
struct Failure {
    const char* name;
    std::function<bool(const Writer&)> applies;
    std::function<std::string(const Writer&, const TvxBitmap& icon, const std::string& path)> run;
    std::function<Matcher<const std::string&>(const Writer&, const std::string& path)> raises;
};

const Failure kFailures[] = {
    {"the disk fills up", [](const Writer&) { return true; },
     [](const Writer& writer, const TvxBitmap& icon, const std::string& path) {
         // A file size limit makes the system write short, as a full disk does.
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{1000, 1000};
         ::setrlimit(RLIMIT_FSIZE, &limit);
         return OutcomeOf([&] { writer.save(icon, path); });
     },
     [](const Writer&, const std::string& path) {
         return Matcher<const std::string&>(WriteError(path));
     }},
    {"the save fails before the file is whole",
     [](const Writer& writer) { return static_cast<bool>(writer.failingSave); },
     [](const Writer& writer, const TvxBitmap&, const std::string& path) {
         return OutcomeOf([&] { writer.failingSave(path); });
     },
     [](const Writer& writer, const std::string& path) { return writer.failure(path); }},
};

// The writers that write through a temporary file.
class EveryCommittingWriter : public EveryWriter {};

TEST_P(EveryCommittingWriter, FailedSaveKeepsTheEarlierFile) {
    const Writer& writer = GetParam();
    const Situation over = {"over an earlier file", Folder::kWritable, fs::perms(0640), true};
    for (const Failure& failure : kFailures) {
        if (!failure.applies(writer)) {
            continue;
        }
        SCOPED_TRACE(failure.name);
        const Target target(over, writer.extension);
        ASSERT_TRUE(target.Ready());
        const std::string outcome =
            InChild([&] { return failure.run(writer, *icon_, target.Path()); });
        EXPECT_THAT(outcome, failure.raises(writer, target.Path()));
        target.ExpectAfter(false, {});
    }
}

std::string WriterName(const ::testing::TestParamInfo<Writer>& info) {
    return info.param.name;
}

std::vector<Writer> CommittingWriters() {
    std::vector<Writer> writers = Writers();
    std::erase_if(writers, [](const Writer& writer) { return !writer.commits; });
    return writers;
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWriter, ::testing::ValuesIn(Writers()), WriterName);
INSTANTIATE_TEST_SUITE_P(Writers, EveryCommittingWriter, ::testing::ValuesIn(CommittingWriters()),
                         WriterName);

} // namespace
} // namespace quorvane::test
