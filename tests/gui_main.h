#pragma once

// The start of every test program that shows windows or renders.

#include "test_home.h"

#include <QApplication>
#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace quorvane::test {

// Without a display, Qt's offscreen platform: the tests that need a display then fail, instead
// of the whole program failing to start.
inline void UseOffscreenWithoutDisplay() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// What a run of this test program in a child process gave.
struct ChildRun {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    std::string output; // its standard output
};

// Runs this test program again in a child process without any display (Qt's offscreen
// platform), with variable set to value so that its main() knows what to do instead of the
// tests. Waits up to a minute.
inline ChildRun RunSelfWithoutDisplay(const QString& variable, const QString& value) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert(variable, value);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ChildRun run;
    run.finished = child.waitForFinished(60000);
    run.crashed = child.exitStatus() != QProcess::NormalExit;
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput()).toStdString();
    return run;
}

// Runs the program's tests inside an application of type App: QGuiApplication, or
// QApplication where there are widgets. The application lives in a home of its own.
template <class App> int RunTestsIn(int argc, char** argv) {
    UseOffscreenWithoutDisplay();
    const TestHome home;
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace quorvane::test

// The main() of a test program with windows: a QApplication whose OpenGL contexts share their
// buffers and textures, as the program's own does.
#define QUORVANE_GUI_TEST_MAIN                                                                     \
    int main(int argc, char** argv) {                                                              \
        QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                    \
        return quorvane::test::RunTestsIn<QApplication>(argc, argv);                               \
    }
