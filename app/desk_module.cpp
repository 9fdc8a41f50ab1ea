/*
 * Registers the desk's screen names with a maker that, on the first open, finds and loads the
 * module and then asks its entry function for the screen by name. The entry is kept in one shared
 * state, so later opens skip the search, while a failure leaves nothing kept. The list of places
 * to look is built afresh for each search, and a test path replaces the whole list.
 */
#include "app/desk_module.h"

#include "teacher/teacher_screens.h"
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
    // Empty means the real places are searched.
    QString forTesting;
    Entry entry = nullptr;
};
DeskState& State() {
    static DeskState state;
    return state;
}

// The module's entry, loaded on the first call; on failure the teacher is told, and the next
// open tries again (the module may have been put back meanwhile).
Entry DeskEntry(const QString& screen) {
    if (State().entry != nullptr) {
        return State().entry;
    }
    QString reason;
    for (const QString& path : DeskModuleCandidates()) {
        // Skipped without setting a reason, so that an empty reason after the loop means no
        // candidate file exists at all.
        if (!QFile::exists(path)) {
            continue;
        }
        void* module = Toolkit::OpenLibrary(QFile::encodeName(path).constData());
        // Resolve writes straight into the kept entry, which is what lets the next call return
        // early.
        if (module != nullptr && Toolkit::Resolve(module, kDeskModuleEntry, State().entry)) {
            return State().entry;
        }
        qWarning("sansu: %s: %s", qUtf8Printable(path), Toolkit::LibraryError());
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

QStringList DeskModuleCandidates() {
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
    // The maker holds a pointer to the name, not a copy, so the strings in kDeskScreens must
    // outlive the registration.
    for (const QString* name : Teacher::kDeskScreens) {
        Toolkit::RegisterScreen(*name, [name]() -> Toolkit::Screen* {
            const Entry entry = DeskEntry(*name);
            return entry != nullptr ? entry(*name) : nullptr;
        });
    }
}

void SetDeskModuleForTesting(const QString& path) {
    State().forTesting = path;
    // Without this the entry already found would be used and the new path never looked at.
    State().entry = nullptr;
}

} // namespace App
