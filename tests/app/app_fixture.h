#pragma once

#include "app/dialogs.h"
#include "app/form_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::testing {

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

    // Lets the event loop run for ms milliseconds.
    static void Wait(int ms) { QTest::qWait(ms); }

    std::unique_ptr<TfrmMain> Form;
    TFakeDialogs* Dialogs = nullptr;
};

// Pixel (x, y) of a bitmap as r, g, b, a.
struct TPixel {
    int r, g, b, a;
};

} // namespace quorvane::testing

// Every GUI test program starts a QApplication with shared OpenGL contexts.
#define QUORVANE_GUI_TEST_MAIN                                                                     \
    int main(int argc, char** argv) {                                                              \
        QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                    \
        QApplication app(argc, argv);                                                              \
        ::testing::InitGoogleTest(&argc, argv);                                                    \
        return RUN_ALL_TESTS();                                                                    \
    }
