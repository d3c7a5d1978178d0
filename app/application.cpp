/*
 * Names the application and delivers every event through RunGuarded, with an error box over the
 * active window; the result stays false if delivery raises.
 */
#include "app/application.h"

#include "app/dialogs.h"
#include "app/handler_guard.h"

namespace quorvane {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Quorvane");
    setApplicationDisplayName("Quorvane");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    TQtDialogs dialogs(activeWindow());
    RunGuarded(dialogs, [&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace quorvane
