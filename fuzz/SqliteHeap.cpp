/*
 * Hands SQLite a set of allocation callbacks built on glibc's malloc, realloc and free. Each block
 * starts with a 16-byte header holding the requested size; SQLite only sees the address after it,
 * so the callbacks step back over the header before they free, resize or measure a block.
 */
#include "SqliteHeap.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdlib>

// glibc's own allocator, which ASan does not replace.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {

constexpr std::size_t HEADER = 16; // keeps SQLite's 8-byte alignment

void* sqliteMalloc(int n) {
    auto* p = static_cast<char*>(__libc_malloc(std::size_t(n) + HEADER));
    if (!p)
        return nullptr;
    *reinterpret_cast<std::size_t*>(p) = std::size_t(n);
    return p + HEADER;
}
void sqliteFree(void* p) {
    if (p)
        __libc_free(static_cast<char*>(p) - HEADER);
}
void* sqliteRealloc(void* p, int n) {
    if (!p)
        return sqliteMalloc(n);
    // The header moves with the block. On failure the old block and its recorded size stay as they
    // were.
    auto* q =
        static_cast<char*>(__libc_realloc(static_cast<char*>(p) - HEADER, std::size_t(n) + HEADER));
    if (!q)
        return nullptr;
    *reinterpret_cast<std::size_t*>(q) = std::size_t(n);
    return q + HEADER;
}
int sqliteSize(void* p) {
    return p ? int(*reinterpret_cast<std::size_t*>(static_cast<char*>(p) - HEADER)) : 0;
}
int sqliteRoundup(int n) {
    // 13 becomes 20 and is cut to 16; 16 stays 16.
    return (n + 7) & ~7;
}
int sqliteInit(void*) {
    return SQLITE_OK;
}
void sqliteShutdown(void*) {}

} // namespace

namespace tolvar::fuzz {

void KeepSqliteOutOfAsanHeap() {
    static const sqlite3_mem_methods heap = {
        sqliteMalloc,  sqliteFree, sqliteRealloc,  sqliteSize,
        sqliteRoundup, sqliteInit, sqliteShutdown, nullptr,
    };
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &heap) != SQLITE_OK)
        std::abort(); // SQLite was in use already
}

} // namespace tolvar::fuzz
