/*
 * ShowError and ShowErrorFormatted both raise E3DSError and never return to the caller.
 */
#include "import/3ds/errors.h"

namespace quorvane {

void ShowError(const std::string& message) {
    throw E3DSError(message);
}

void ShowErrorFormatted(const std::string& format, long long argument) {
    throw E3DSError(FormatMessage(format, argument));
}

} // namespace quorvane
