#pragma once

namespace tolvar::fuzz {

// SQLite is not instrumented, so ASan cannot check what it does with its
// memory; keeping its many small blocks in ASan's heap only costs a stack
// trace each, half the time of a request that saves. This gives SQLite the
// C library's heap (with each block's size in front, which SQLite asks
// for). Call before the first database opens.
void KeepSqliteOutOfAsanHeap();

} // namespace tolvar::fuzz
