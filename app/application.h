#pragma once

#include <QApplication>

namespace quorvane {

// The application object. Every handler of the window already runs under the error box; this is
// the last guard for anything else that raises while an event is delivered (a paint, say), so no
// exception ever crosses Qt's event loop.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace quorvane
