/*
 * Raises the JPEG 2000 encoder's single failure, carrying the given reason.
 */
#include "export/jpeg2000/error.h"

namespace quorvane {

void RaiseEncodeError(const std::string& reason) {
    throw EJpeg2000Error("Failed to encode image", reason);
}

} // namespace quorvane
