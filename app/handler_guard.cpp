/*
 * Turns any exception that escapes an event handler into the message of the error box, with fixed
 * texts for out-of-memory and unknown exceptions.
 */
#include "app/handler_guard.h"

#include "app/dialogs.h"

#include <cstdlib>
#include <exception>

namespace quorvane {

void RunGuarded(TDialogs& dialogs, const std::function<void()>& handler) {
    std::string message;
    try {
        handler();
        return;
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    if (!dialogs.ShowError(message)) {
        // Ends the program at once, running no destructors and no exit handlers.
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace quorvane
