#pragma once

#include <functional>

namespace quorvane {

class TDialogs;

// Runs one event handler. An exception that escapes it is shown in the error box: OK carries on
// with the event loop, Cancel ends the program at once. No exception crosses Qt's event loop.
void RunGuarded(TDialogs& dialogs, const std::function<void()>& handler);

} // namespace quorvane
