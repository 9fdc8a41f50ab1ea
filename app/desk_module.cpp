/*
 * Ties the desk's screen names to a shared library that is opened on demand. Each name is
 * registered with a small loader; when run, it fetches the library's entry function and passes it
 * the name. Fetching walks the candidate paths in order and compares the build the library reports
 * with the program's own. Only an entry that passes is kept in the one static state, so later
 * opens skip the search, while a failure leaves nothing cached.
 */
#include "app/desk_module.h"
#include "build_identity.h"

#include "teacher/teacher_screens.h"
#include "toolkit/desk_notice.h"
#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"
#include "toolkit/shared_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace App {

namespace {

using Entry = decltype(&sansu_new_desk_screen);

struct DeskState {
    QString forTesting;
    Entry entry = nullptr;
};
DeskState& State() {
    static DeskState state;
    return state;
}

using BuildEntry = decltype(&sansu_desk_module_build);

// What the module says it was built with, "Qt 6.4.2, sansu 1.8.0+…"; "" when it does not say,
// as a module older than the question does not.
QString BuildOf(void* module) {
    BuildEntry build = nullptr;
    // A module without this symbol gives an empty string, which never equals ProgramBuild(), so
    // DeskEntry refuses it.
    if (!Toolkit::Resolve(module, kDeskModuleBuildEntry, build)) {
        return {};
    }
    const DeskModuleBuild* b = build();
    if (b == nullptr || b->qtVersion == nullptr || b->buildIdentity == nullptr) {
        return {};
    }
    return QStringLiteral("Qt %1, sansu %2")
        .arg(QString::fromUtf8(b->qtVersion), QString::fromUtf8(b->buildIdentity));
}

// The module's entry, loaded on the first call; on failure the teacher is told, and the next
// open tries again (the module may have been put back meanwhile). A module built otherwise than
// this program (another Qt, another build of the program) is never called: the settings menu's
// red line says why.
Entry DeskEntry(const QString& screen) {
    if (State().entry != nullptr) {
        return State().entry;
    }
    QString reason;
    for (const QString& path : DeskModuleCandidates()) {
        if (!QFile::exists(path)) {
            // A missing file leaves reason empty; after the loop that tells "not found" from
            // "found but would not load".
            continue;
        }
        void* module = Toolkit::OpenLibrary(QFile::encodeName(path).constData());
        Entry entry = nullptr;
        if (module != nullptr && Toolkit::Resolve(module, kDeskModuleEntry, entry)) {
            const QString own = ProgramBuild();
            const QString build = BuildOf(module);
            if (build == own) {
                // Clears the problem an earlier refused module may have left.
                Toolkit::SetDeskProblem({});
                State().entry = entry;
                return entry;
            }
            qWarning(
                "sansu: %s was built with %s, this program with %s; not used", qUtf8Printable(path),
                build.isEmpty() ? "an unknown build" : qUtf8Printable(build), qUtf8Printable(own));
            Toolkit::SetDeskProblem(
                QStringLiteral("「%1」を開けません。部品のファイル %2 が、このプログラムと"
                               "いっしょに作られたものではありません（%3）。"
                               "さんすうドリルを入れ直してください。")
                    .arg(screen, QDir::toNativeSeparators(path),
                         build.isEmpty() ? QStringLiteral("古い部品") : build));
            // A build mismatch ends the search: later candidates are not tried, and no message box
            // is shown here.
            return nullptr;
        }
        qWarning("sansu: %s: %s", qUtf8Printable(path), Toolkit::LibraryError());
        // The loop goes on, so a later candidate can still succeed; if none does, this reason
        // stands even when the later files are missing.
        reason = QStringLiteral("を読み込めません。");
    }
    if (reason.isEmpty()) {
        qWarning("sansu: %s is not in %s", kDeskModuleFile,
                 qUtf8Printable(DeskModuleCandidates().join(QStringLiteral(", "))));
        reason = QStringLiteral("が見つかりません。");
    }
    Toolkit::MsgBox(QStringLiteral("「%1」を開けません。\r部品のファイル %2 %3\r"
                                   "さんすうドリルを入れ直してください。")
                        .arg(screen, QLatin1String(kDeskModuleFile), reason),
                    Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
    return nullptr;
}

} // namespace

QString ProgramBuild() {
    return QStringLiteral("Qt %1, sansu %2")
        .arg(QStringLiteral(QT_VERSION_STR), QStringLiteral(SANSU_BUILD_IDENTITY));
}

QStringList DeskModuleCandidates() {
    // The test path replaces the list, so a failing test module never falls back to an installed
    // one.
    if (!State().forTesting.isEmpty()) {
        return {State().forTesting};
    }
    const QString folder = Toolkit::ExecutableDir() + QLatin1Char('/');
    const QString file = QLatin1String(kDeskModuleFile);
    QStringList candidates{folder + file};
#ifdef SANSU_DESK_MODULE_FROM_PROGRAM
    candidates << QDir::cleanPath(folder + QStringLiteral(SANSU_DESK_MODULE_FROM_PROGRAM "/") +
                                  file);
#endif
    return candidates;
}

void RegisterDeskModule() {
    for (const QString* name : Teacher::kDeskScreens) {
        // The lambda keeps the pointer, not a copy of the name, so the strings in kDeskScreens
        // must outlive the registration.
        Toolkit::RegisterScreen(*name, [name]() -> Toolkit::Screen* {
            const Entry entry = DeskEntry(*name);
            return entry != nullptr ? entry(*name) : nullptr;
        });
    }
}

void SetDeskModuleForTesting(const QString& path) {
    State().forTesting = path;
    // Without this DeskEntry would return the cached entry and never look at the new path.
    State().entry = nullptr;
    Toolkit::SetDeskProblem({});
}

} // namespace App
