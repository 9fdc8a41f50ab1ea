#include "toolkit/shared_library.h"
#include "toolkit/test_seams.h"

#include <dlfcn.h>
#include <string>

namespace Toolkit {

namespace {
std::string& MissingForTesting() {
    static std::string soname;
    return soname;
}
} // namespace

void* OpenLibrary(const char* soname) {
    if (MissingForTesting() == soname) {
        return nullptr;
    }
    // Local binding: the library's names never stand in for the program's own.
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void* LibrarySymbol(void* library, const char* name) {
    return dlsym(library, name);
}

const char* LibraryError() {
    const char* error = dlerror();
    return error != nullptr ? error : "";
}

void SetMissingLibraryForTesting(const char* soname) {
    MissingForTesting() = soname != nullptr ? soname : "";
}

} // namespace Toolkit
