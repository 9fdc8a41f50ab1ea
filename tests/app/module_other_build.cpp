// A module with the teacher's desk entries that was built otherwise than the program: with
// another Qt (SANSU_TEST_QT_VERSION), as another build of the program (SANSU_TEST_IDENTITY), or
// before modules told their build (SANSU_TEST_WITHOUT_BUILD). Its desk entry only counts its
// calls: the program must never make one.

#include "build_identity.h"

#include <QtGlobal>

#ifndef SANSU_TEST_QT_VERSION
#define SANSU_TEST_QT_VERSION QT_VERSION_STR
#endif
#ifndef SANSU_TEST_IDENTITY
#define SANSU_TEST_IDENTITY SANSU_BUILD_IDENTITY
#endif

// As teacher/teacher_screens.h has it, copied as a module of another build would have it.
struct DeskModuleBuild {
    const char* qtVersion;
    const char* buildIdentity;
};

extern "C" Q_DECL_EXPORT int sansu_test_entry_calls = 0;

extern "C" Q_DECL_EXPORT void* sansu_new_desk_screen(const void*) {
    ++sansu_test_entry_calls;
    return nullptr;
}

#ifndef SANSU_TEST_WITHOUT_BUILD
extern "C" Q_DECL_EXPORT const DeskModuleBuild* sansu_desk_module_build() {
    static constexpr DeskModuleBuild build{SANSU_TEST_QT_VERSION, SANSU_TEST_IDENTITY};
    return &build;
}
#endif
