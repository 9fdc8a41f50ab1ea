#include "records/child_record.h"

#include "records/grade_record.h"
#include "settings/children_folder.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QtDebug>
#include <cstring>
#include <functional>

namespace Module1 {

QString ChildRecordPath(int number) {
    return AppDir + ChildRecordFileName(number);
}

namespace {
std::function<void()>& FolderOpenedHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void SetChildFolderOpenedHookForTesting(std::function<void()> hook) {
    FolderOpenedHook() = std::move(hook);
}

int ChosenChildListedNow() {
    if (ChosenChild.number == 0) {
        return 0;
    }
    return KeepChosenChildIn(LoadClassList(AppDir)) ? ChosenChild.number : 0;
}

bool AppendToChildRecord(const QString& line) {
    // Nobody's, or a child no longer listed: the line is left to seiseki.txt alone.
    const int child = ChosenChildListedNow();
    if (child == 0) {
        return true;
    }
    // Made like a file of the data folder it lies in: the whole class's in a shared class
    // folder, so that every child's file can be added to, and private in a private one.
    const HeldFolder children = OpenChildrenFolder(AppDir, true);
    if (!children.ok()) {
        // A link could lead the class's records anywhere; only a real folder is used.
        qWarning("grade record not written: %s is not a folder that can be used: %s",
                 QFile::encodeName(children.path()).constData(), std::strerror(children.error()));
        return false;
    }
    if (FolderOpenedHook()) {
        FolderOpenedHook()();
    }
    return AppendLineAt(children, ChildRecordName(child), line, true);
}

bool ChosenChildRecordWritable() {
    return ChosenChild.number == 0 ||
           ChildFileWritable(AppDir, ChildRecordName(ChosenChild.number));
}

} // namespace Module1
