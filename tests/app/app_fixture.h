#pragma once

#include "app/dialogs.h"
#include "app/form_main.h"
#include "app/widgets/image_view.h"
#include "event_cap.h"
#include "gui_main.h"
#include "platform/vx/bitmap.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::test {

// Stands in for the modal dialogs and the error box: each answer is a function the test sets,
// and every request is recorded.
class TFakeDialogs : public TDialogs {
public:
    std::function<bool(TOpenDialog&)> Open = [](TOpenDialog&) { return false; };
    std::function<bool(TSaveDialog&)> Save = [](TSaveDialog&) { return false; };
    std::function<bool(TColorDialog&)> Color = [](TColorDialog&) { return false; };
    bool ErrorAnswer = true;

    std::vector<std::string> Errors;
    std::vector<std::string> OpenFilters;
    std::vector<std::string> SaveProposals;
    std::vector<uint32_t> ColorsShown;

    bool RunOpen(TOpenDialog& dialog) override {
        OpenFilters.push_back(dialog.Filter);
        return Open(dialog);
    }
    bool RunSave(TSaveDialog& dialog) override {
        SaveProposals.push_back(dialog.FileName);
        return Save(dialog);
    }
    bool RunColor(TColorDialog& dialog) override {
        ColorsShown.push_back(dialog.Color);
        return Color(dialog);
    }
    bool ShowError(const std::string& message) override {
        Errors.push_back(message);
        return ErrorAnswer;
    }
};

inline bool SamePixels(const TvxBitmap& a, const TvxBitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(), static_cast<size_t>(a.Width()) * a.Height() * 4) == 0;
}

inline std::unique_ptr<TvxBitmap> Copy(const TvxBitmap& source) {
    auto copy = std::make_unique<TvxBitmap>(source.Width(), source.Height());
    std::memcpy(copy->Bits(), source.Bits(),
                static_cast<size_t>(source.Width()) * source.Height() * 4);
    return copy;
}

// A main window with fake dialogs, shown, for one test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogs = std::make_unique<TFakeDialogs>();
        Dialogs = dialogs.get();
        Form = std::make_unique<TfrmMain>(std::move(dialogs));
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    void TearDown() override { Form.reset(); }

    // Runs the event loop until the update timer has stopped, and returns how often it ticked
    // meanwhile. Every tick renders; while the timer still runs, the previews must stay as they
    // were when this was called.
    int AwaitUpdateTick() {
        QSignalSpy ticks(Form->UpdateTimer, &QTimer::timeout);
        const auto before = Copy(Form->image256->Bitmap());
        bool renderedEarly = false;
        const bool stopped = QTest::qWaitFor(
            [&] {
                if (!Form->UpdateTimer->isActive()) {
                    return true;
                }
                renderedEarly = renderedEarly || !SamePixels(*before, Form->image256->Bitmap());
                return false;
            },
            kEventCapMs);
        EXPECT_TRUE(stopped) << "the update timer never ticked";
        EXPECT_FALSE(renderedEarly) << "the previews changed while the update timer was running";
        return static_cast<int>(ticks.count());
    }

    // Lets the update timer's delay run out without running the event loop, so it cannot tick.
    void LetTheDelayRunOut() {
        const QDeadlineTimer cap(kEventCapMs);
        while (Form->UpdateTimer->remainingTime() > 0 && !cap.hasExpired()) {
            QTest::qSleep(10);
        }
        ASSERT_EQ(Form->UpdateTimer->remainingTime(), 0);
    }

    // Answers the next save dialog with target, chooses the format in the pop-up and runs the
    // save command; returns target.
    std::filesystem::path SaveThroughDialog(int format, const std::filesystem::path& target) {
        Dialogs->Save = [target](TSaveDialog& dialog) {
            dialog.FileName = target.string();
            return true;
        };
        Form->popupFormat->setCurrentIndex(format);
        Form->btnSaveClick();
        return target;
    }

    std::unique_ptr<TfrmMain> Form;
    TFakeDialogs* Dialogs = nullptr;
};

// Pixel (x, y) of a bitmap as r, g, b, a.
struct TPixel {
    int r, g, b, a;
};

} // namespace quorvane::test
