#pragma once

namespace quorvane::test {

// The longest a test waits for the event loop to bring something about. A busy machine may take
// seconds for what an idle one does in milliseconds; only a fault takes longer.
constexpr int kEventCapMs = 20000;

} // namespace quorvane::test
