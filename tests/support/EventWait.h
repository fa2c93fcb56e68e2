#pragma once

#include <functional>

namespace tolvar::test {

// Runs the event loop until condition holds or timeoutMs pass; false on the
// timeout. A short timer keeps the loop waking up, so a condition that no
// event announces (a process that exits, a file that appears) is seen too.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace tolvar::test
