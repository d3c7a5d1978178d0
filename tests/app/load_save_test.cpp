#include "app/mesh_row.h"
#include "app/widgets/image_view.h"
#include "app/widgets/list_box.h"
#include "app_fixture.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/round_cube.h"
#include "temp_folder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

const fs::path kModels = "/usr/share/assimp/models/3DS";
const fs::path kPak = "/usr/share/games/openarena/baseoa/pak5-TA.pk3";

class LoadSaveTest : public MainWindowTest {
protected:
    // Answers the open dialog with path and runs the load command.
    void LoadThroughDialog(const fs::path& path) {
        Dialogs->Open = [path](TOpenDialog& dialog) {
            dialog.FileName = path.string();
            return true;
        };
        Form->btnLoadClick();
    }

    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < Form->MeshList->RowCount(); ++i) {
            names.push_back(
                static_cast<TMeshRow*>(Form->MeshList->Row(i))->NameText->text().toStdString());
        }
        return names;
    }

    std::vector<std::string> MeshNames() const {
        std::vector<std::string> names;
        for (TdxObject* child : Form->MeshOwner->ChildList()) {
            names.push_back(child->TagString());
        }
        return names;
    }

    static int Run(const std::string& command) { return std::system(command.c_str()); }

    const TempFolder temporary_;
    const fs::path& folder_ = temporary_.Path();
};

TEST_F(LoadSaveTest, LoadsThreeDsWithTexturesAndRendersAfterTheDelay) {
    const auto cube = Copy(Form->image256->Bitmap());
    LoadThroughDialog(kModels / "test1.3ds");
    ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
    EXPECT_EQ(Dialogs->OpenFilters.back(),
              "All Files (*.3ds;*.md3)|*.3ds;*.md3|3DS files (*.3ds)|*.3ds|MD3 files "
              "(*.md3)|*.md3");
    EXPECT_EQ(Form->FFileName, (kModels / "test1.3ds").string());
    EXPECT_GT(Form->MeshOwner->ChildrenCount(), 0);
    EXPECT_EQ(RowNames(), MeshNames());
    EXPECT_GT(Form->dxBitmapList1->Bitmaps().Count(), 0);
    // The load renders nothing itself: it starts the 500 ms delay, and the previews show the
    // model after the timer's one tick.
    EXPECT_TRUE(SamePixels(*cube, Form->image256->Bitmap()));
    EXPECT_TRUE(Form->UpdateTimer->isActive());
    EXPECT_EQ(Form->UpdateTimer->interval(), 500);
    EXPECT_EQ(Form->UpdateTimer->timerType(), Qt::PreciseTimer);
    EXPECT_GT(Form->UpdateTimer->remainingTime(), 0);
    EXPECT_LE(Form->UpdateTimer->remainingTime(), 500);
    EXPECT_EQ(AwaitUpdateTick(), 1);
    EXPECT_FALSE(SamePixels(*cube, Form->image256->Bitmap()));
}

TEST_F(LoadSaveTest, ExtensionCaseDoesNotMatter) {
    LoadThroughDialog(kModels / "RotatingCube.3DS");
    ASSERT_TRUE(Dialogs->Errors.empty());
    EXPECT_EQ(RowNames(), MeshNames());
    EXPECT_NE(MeshNames(), std::vector<std::string>{"Rounded Cube"});

    // An MD3 model out of the game data, renamed to a mixed-case extension.
    ASSERT_EQ(Run("unzip -qq -o '" + kPak.string() + "' 'models/*' -d '" + folder_.string() + "'"),
              0);
    fs::path md3;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        if (entry.path().extension() == ".md3") {
            md3 = entry.path();
            break;
        }
    }
    ASSERT_FALSE(md3.empty());
    const fs::path mixed = folder_ / "model.Md3";
    fs::copy_file(md3, mixed);
    Form->LoadModel(mixed.string());
    ASSERT_TRUE(Dialogs->Errors.empty());
    EXPECT_GT(Form->MeshOwner->ChildrenCount(), 0);
    EXPECT_EQ(RowNames(), MeshNames());
    EXPECT_EQ(Form->dxBitmapList1->Bitmaps().Count(), 0);
}

TEST_F(LoadSaveTest, MissingPathChangesNothing) {
    Form->FFileName = "before";
    Form->MeshOwner->Position().SetVector({1, 2, 3});
    Form->LoadModel((folder_ / "nothing.3ds").string());
    EXPECT_EQ(Form->FFileName, "before");
    EXPECT_EQ(Form->MeshOwner->Position().Vector(), (TdxVector{1, 2, 3}));
    EXPECT_FALSE(Form->UpdateTimer->isActive());
    EXPECT_TRUE(Dialogs->Errors.empty());
}

TEST_F(LoadSaveTest, OtherExtensionImportsNothingButResetsAndSchedules) {
    const fs::path other = folder_ / "model.obj";
    fs::copy_file(kModels / "test1.3ds", other);
    Form->MeshOwner->Position().SetVector({1, 2, 3});
    Form->MeshList->SetItemIndex(0);
    Form->LoadModel(other.string());
    EXPECT_EQ(Form->FFileName, other.string());
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Rounded Cube"});
    EXPECT_EQ(Form->MeshOwner->Position().Vector(), (TdxVector{0, 0, 0}));
    EXPECT_EQ(Form->MeshList->ItemIndex(), -1);
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxSolid);
    EXPECT_TRUE(Form->UpdateTimer->isActive());
}

TEST_F(LoadSaveTest, TruncatedModelShowsItsMessageAndKeepsTheListTrue) {
    const std::string bytes = ReadWhole(kModels / "test1.3ds");
    const fs::path cut = folder_ / "cut.3ds";
    WriteWhole(cut, std::string_view(bytes).substr(0, bytes.size() / 2));
    Form->MeshOwner->Position().SetVector({1, 0, 0});
    // Through the menu item, so the error reaches the error box.
    Dialogs->Open = [cut](TOpenDialog& dialog) {
        dialog.FileName = cut.string();
        return true;
    };
    Form->Open1->trigger();
    ASSERT_EQ(Dialogs->Errors.size(), 1u);
    EXPECT_FALSE(Dialogs->Errors.front().empty());
    EXPECT_EQ(Form->FFileName, cut.string());
    // Every row names a mesh that is still there.
    EXPECT_EQ(RowNames(), MeshNames());
    for (int i = 0; i < Form->MeshList->RowCount(); ++i) {
        EXPECT_TRUE(static_cast<TMeshRow*>(Form->MeshList->Row(i))->Mesh);
    }
    // The position is not reset after a failed import.
    EXPECT_EQ(Form->MeshOwner->Position().X(), 1);
}

// A name that exists but is no file to read is named in the error box before anything is
// imported: the model, its place and the list stay as they were, and no render is scheduled.
TEST_F(LoadSaveTest, ANameThatCannotBeOpenedKeepsTheModel) {
    const fs::path folder = folder_ / "model.3ds";
    fs::create_directory(folder);
    Form->MeshOwner->Position().SetVector({1, 0, 0});
    Dialogs->Open = [folder](TOpenDialog& dialog) {
        dialog.FileName = folder.string();
        return true;
    };
    Form->Open1->trigger();
    ASSERT_EQ(Dialogs->Errors.size(), 1u);
    EXPECT_EQ(Dialogs->Errors.front(), "Unable to open file \"" + folder.string() + "\"");
    EXPECT_EQ(Form->FFileName, folder.string());
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Rounded Cube"});
    EXPECT_EQ(RowNames(), MeshNames());
    EXPECT_EQ(Form->MeshOwner->Position().X(), 1);
    EXPECT_FALSE(Form->UpdateTimer->isActive());
}

// A file that is no model of its kind is named as such in the error box; the old model is gone.
TEST_F(LoadSaveTest, FileThatIsNoModelShowsWhatItIs) {
    struct Case {
        const char* name;
        fs::path source; // copied under the name; none for an empty file
        std::string error;
    };
    const Case cases[] = {
        {"x.3ds", kModels / "test.png", "Invalid 3DS file: it does not begin with a model chunk."},
        {"empty.md3", "", "Invalid MD3 file: it does not begin with the identifier \"IDP3\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / c.name;
        if (c.source.empty()) {
            std::ofstream{file};
        } else {
            fs::copy_file(c.source, file, fs::copy_options::overwrite_existing);
        }
        Dialogs->Errors.clear();
        Dialogs->Open = [file](TOpenDialog& dialog) {
            dialog.FileName = file.string();
            return true;
        };
        Form->Open1->trigger();
        ASSERT_EQ(Dialogs->Errors.size(), 1u);
        EXPECT_EQ(Dialogs->Errors.front(), c.error);
        EXPECT_EQ(Form->MeshOwner->ChildrenCount(), 0);
        EXPECT_EQ(RowNames(), MeshNames());
    }
}

TEST_F(LoadSaveTest, EachFormatSavesThroughItsDialogAndReadsBack) {
    const fs::path icns = SaveThroughDialog(0, folder_ / "out.icns");
    const fs::path ico = SaveThroughDialog(1, folder_ / "out.ico");
    const fs::path png = SaveThroughDialog(2, folder_ / "out.png");
    ASSERT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
    EXPECT_EQ(Dialogs->SaveProposals,
              (std::vector<std::string>{"myicon.icns", "myicon.ico", "myicon.png"}));

    EXPECT_EQ(
        Run("cd '" + folder_.string() + "' && icns2png -x '" + icns.string() + "' >/dev/null 2>&1"),
        0);
    EXPECT_EQ(Run("icotool -l '" + ico.string() + "' >/dev/null"), 0);
    const std::string pillow = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                               "i=Image.open(sys.argv[1]); i.load(); "
                               "sys.exit(0 if i.size==(256,256) else 1)\" '";
    EXPECT_EQ(Run(pillow + png.string() + "'"), 0);
    EXPECT_EQ(Run(pillow + icns.string() + "'"), 0);
    // The proposal stays "myicon" after a save under another name.
    SaveThroughDialog(1, folder_ / "again.ico");
    EXPECT_EQ(Dialogs->SaveProposals.back(), "myicon.ico");
}

TEST_F(LoadSaveTest, CancelledDialogsWriteNothing) {
    Dialogs->Save = [](TSaveDialog&) { return false; };
    for (int format : {0, 1, 2}) {
        Form->popupFormat->setCurrentIndex(format);
        Form->btnSaveClick();
    }
    Form->btnLoadClick();
    EXPECT_EQ(Dialogs->SaveProposals.size(), 3u);
    EXPECT_TRUE(fs::is_empty(folder_));
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Rounded Cube"});
}

TEST_F(LoadSaveTest, PngSaverRefusesWhatItCannotWriteAndSays) {
    // Through the real handler wiring, so the error reaches the error box.
    const fs::path gif = folder_ / "out.gif";
    Dialogs->Save = [gif](TSaveDialog& dialog) {
        dialog.FileName = gif.string();
        return true;
    };
    Form->popupFormat->setCurrentIndex(2);
    Form->Save1->trigger();
    ASSERT_EQ(Dialogs->Errors.size(), 1u);
    EXPECT_NE(Dialogs->Errors.front().find(gif.string()), std::string::npos);
    EXPECT_TRUE(fs::is_empty(folder_));
    // A JPEG name writes a JPEG.
    const fs::path jpg = SaveThroughDialog(2, folder_ / "out.jpg");
    EXPECT_EQ(ReadWhole(jpg).substr(0, 2), "\xFF\xD8");
}

// A save that fails shows the writer's message in the error box, once, for every format. What the
// writers leave of the target when they fail is checked in tests/export/save_targets_test.cpp.
TEST_F(LoadSaveTest, FailedSaveShowsTheWritersMessage) {
    const char* const extensions[] = {"icns", "ico", "png"};
    for (int format = 0; format < 3; ++format) {
        SCOPED_TRACE(extensions[format]);
        const fs::path missing = folder_ / "no-folder" / (std::string("x.") + extensions[format]);
        Dialogs->Save = [missing](TSaveDialog& dialog) {
            dialog.FileName = missing.string();
            return true;
        };
        Dialogs->Errors.clear();
        Form->popupFormat->setCurrentIndex(format);
        // Through the menu item, so the error reaches the error box.
        Form->Save1->trigger();
        ASSERT_EQ(Dialogs->Errors.size(), 1u);
        EXPECT_EQ(Dialogs->Errors.front(), "Unable to create file \"" + missing.string() + "\"");
        EXPECT_TRUE(fs::is_empty(folder_));
    }
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN
