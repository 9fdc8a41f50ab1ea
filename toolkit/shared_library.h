#pragma once
// System libraries opened on first use rather than linked, so that a start that needs none of
// them never loads them. A library or function that is missing leaves the caller without it,
// and the caller does what it does without the service.

#include <cstring>

namespace Toolkit {

// The handle of the library soname (a versioned name such as "libsndfile.so.1") or a file
// path; null when it is not installed or does not load. Kept for the program's whole run, never
// closed.
void* OpenLibrary(const char* soname);
void* LibrarySymbol(void* library, const char* name);
// Why the last OpenLibrary or LibrarySymbol failed, for a log line; empty when it did not.
const char* LibraryError();

// Resolves name into function; false when the library lacks it.
template <typename Function> bool Resolve(void* library, const char* name, Function*& function) {
    void* symbol = library != nullptr ? LibrarySymbol(library, name) : nullptr;
    static_assert(sizeof(symbol) == sizeof(function));
    std::memcpy(&function, &symbol, sizeof(symbol));
    return symbol != nullptr;
}

// The table of a library's functions, one table type per library, filled by resolveAll (a
// chain of Resolve) on first use. Null while the library or one of its functions is missing,
// and then looked for again at the next call; kept once loaded. The main thread's only.
template <typename Table>
const Table* LoadFunctions(const char* soname, bool (*resolveAll)(void* library, Table& table)) {
    static Table table;
    static bool loaded = false;
    if (!loaded) {
        loaded = resolveAll(OpenLibrary(soname), table);
    }
    return loaded ? &table : nullptr;
}

} // namespace Toolkit
