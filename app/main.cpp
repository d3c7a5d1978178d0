/*
 * Sets OpenGL context sharing before the application object exists, as Qt requires, then shows the
 * main window and runs the event loop until exit.
 */
#include "app/application.h"
#include "app/form_main.h"

int main(int argc, char* argv[]) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quorvane::TApplication application(argc, argv);
    quorvane::TfrmMain window;
    window.show();
    return quorvane::TApplication::exec();
}
