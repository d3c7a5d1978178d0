#pragma once

#include <cstdint>
#include <vector>

namespace quorvane {

// Removes every comment marker segment (COM, FF64) from the main header of a J2K codestream: the
// bytes from SOC up to the first tile-part (SOT, FF90). Nothing else in a codestream counts
// main-header bytes, so the other segments and everything from the first tile-part on stay as
// they are. Raises EJpeg2000Error "Failed to encode image" when the main header does not parse.
void RemoveMainHeaderComments(std::vector<uint8_t>& codestream);

} // namespace quorvane
