/*
 * Keeps an editor from silently overwriting a settings file changed since it was read: Open takes
 * a stamp and a working copy, MayWrite compares stamps and asks, Written publishes the copy.
 */
#include "editors/edited_file.h"

#include "settings/reload.h"
#include "settings/settings_state.h"
#include "toolkit/message_box.h"

#include <utility>

namespace Editors {

EditedFile::EditedFile(Module1::SectionArray* live, QString fileName)
    : live_(live), fileName_(std::move(fileName)) {}

namespace {

// Prefers the stamp already remembered for the path and takes the file's present one only if there
// is none.
Module1::FileStamp StampAsRead(const QString& fileName) {
    const QString path = Module1::AppDir + fileName;
    return Module1::KnownStamp(path).value_or(Module1::StampOf(path));
}

} // namespace

void EditedFile::Open() {
    Module1::ReloadIfChanged(*live_, fileName_);
    stamp_ = StampAsRead(fileName_);
    copy_ = *live_;
}

bool EditedFile::MayWrite() {
    if (!Module1::ChangedSince(fileName_, stamp_)) {
        return true;
    }
    // Yes leaves stamp and copy alone, so the caller overwrites the file.
    if (Toolkit::MsgBox(kChangedElsewhere, Toolkit::MsgStyle::InfoYesNo,
                        QStringLiteral("設定保存")) == Toolkit::kMsgYes) {
        return true;
    }
    // The other teacher's values, in memory for the drills as well.
    Module1::LoadSettingsFile(*live_, fileName_);
    stamp_ = StampAsRead(fileName_);
    copy_ = *live_;
    return false;
}

void EditedFile::Written() {
    Module1::RememberWritten(fileName_);
    stamp_ = StampAsRead(fileName_);
    *live_ = copy_;
}

} // namespace Editors
