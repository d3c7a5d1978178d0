// The whole program as a person uses it: the real window with the real Qt dialogs, driven
// through mouse and keyboard events.
#include "app/form_main.h"
#include "app/mesh_row.h"
#include "app/widgets/list_box.h"
#include "app/widgets/track_bar.h"
#include "app_fixture.h"
#include "platform/dx/dummy.h"
#include "platform/render/scene_view.h"
#include "temp_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Screenshots of every step go to $QUORVANE_SCREENSHOTS when it is set.
void Shot(QWidget& window, const std::string& name) {
    if (const char* folder = std::getenv("QUORVANE_SCREENSHOTS")) {
        window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    }
}

// When the next modal file dialog opens, types path into its name field and confirms it.
void AnswerNextFileDialog(const fs::path& path) {
    auto answer = std::make_shared<std::function<void()>>();
    *answer = [path, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(50, *answer);
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path.string()));
        QTest::keyClick(name, Qt::Key_Return);
    };
    QTimer::singleShot(50, *answer);
}

void Drag(QWidget& view, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(&view, Qt::LeftButton, modifiers, from);
    for (int i = 1; i <= 5; ++i) {
        const QPoint at = from + (to - from) * i / 5;
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(&view, &move);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, modifiers, to);
}

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

// Runs the event loop until the previews have been rendered after the last change.
bool AwaitPreviews(TfrmMain& window) {
    return QTest::qWaitFor([&window] { return !window.UpdateTimer->isActive(); },
                           test::kEventCapMs);
}

TEST(EndToEnd, LoadTurnShadeAndSaveEveryFormat) {
    const test::TempFolder temporary;
    const fs::path& folder = temporary.Path();

    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Shot(window, "1-start");

    // Load a textured model through the open dialog.
    AnswerNextFileDialog("/usr/share/assimp/models/3DS/test1.3ds");
    QTest::mouseClick(window.btnLoad, Qt::LeftButton);
    ASSERT_GT(window.MeshList->RowCount(), 1);
    ASSERT_TRUE(AwaitPreviews(window));
    Shot(window, "2-loaded");

    // Turn the view with a drag, move the model with Shift, and change the shadow.
    const float turnBefore = window.CameraZ->RotateAngle().Z();
    const QPoint middle(window.View->width() / 2 + 150, window.View->height() / 2 + 150);
    Drag(*window.View, middle, middle + QPoint(60, 20));
    EXPECT_NE(window.CameraZ->RotateAngle().Z(), turnBefore);
    Drag(*window.View, middle, middle + QPoint(0, -30), Qt::ShiftModifier);
    QTest::mouseClick(
        window.shadowDirTrack, Qt::LeftButton, {},
        QPoint(window.shadowDirTrack->width() / 4, window.shadowDirTrack->height() / 2));
    EXPECT_LT(window.shadowDirTrack->Value(), 0);
    QTest::mouseClick(
        window.shadowDistTrack, Qt::LeftButton, {},
        QPoint(window.shadowDistTrack->width() * 3 / 4, window.shadowDistTrack->height() / 2));
    EXPECT_GT(window.shadowDistTrack->Value(), 10);
    ASSERT_TRUE(AwaitPreviews(window));
    Shot(window, "3-turned");

    // Save all three formats through the save dialogs.
    const std::pair<int, const char*> saves[] = {
        {0, "icon.icns"}, {1, "icon.ico"}, {2, "icon.png"}};
    for (const auto& [format, name] : saves) {
        window.popupFormat->setCurrentIndex(format);
        AnswerNextFileDialog(folder / name);
        QTest::mouseClick(window.btnSave, Qt::LeftButton);
        ASSERT_TRUE(fs::exists(folder / name)) << name;
    }
    Shot(window, "4-saved");

    EXPECT_EQ(Shell("cd '" + folder.string() + "' && icns2png -x icon.icns >/dev/null 2>&1"), 0);
    EXPECT_EQ(Shell("icotool -l '" + (folder / "icon.ico").string() + "' >/dev/null"), 0);
    for (const char* name : {"icon.icns", "icon.ico", "icon.png"}) {
        EXPECT_EQ(Shell("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                        "i=Image.open(sys.argv[1]); i.load()\" '" +
                        (folder / name).string() + "'"),
                  0)
            << name;
    }
}

} // namespace
} // namespace quorvane

QUORVANE_GUI_TEST_MAIN
