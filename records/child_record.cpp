#include "records/child_record.h"

#include "records/grade_record.h"
#include "records/record_moves.h"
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

ChildAppend AppendToChosenChild(const QString& ending, const char* what,
                                const ChildFileAppend& append) {
    // A move of the records waited for or finished, and this child still listed, a few times
    // over: a move comes once in a long while.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int child = ChosenChildListedNow();
        if (child == 0) {
            return ChildAppend::Nobody;
        }
        if (!RecordsWritable(AppDir, kMoveWaitMs)) {
            qWarning("%s not written: a move of the children's records did not end", what);
            return ChildAppend::Failed;
        }
        // Made like a file of the data folder it lies in: the whole class's in a shared class
        // folder, so that every child's file can be added to, and private in a private one.
        const HeldFolder children = OpenChildrenFolder(AppDir, true);
        if (!children.ok()) {
            // A link could lead the class's records anywhere; only a real folder is used.
            qWarning("%s not written: %s is not a folder that can be used: %s", what,
                     QFile::encodeName(children.path()).constData(),
                     std::strerror(children.error()));
            return ChildAppend::Failed;
        }
        if (FolderOpenedHook()) {
            FolderOpenedHook()();
        }
        // Asked again under the file's lock: the list first, so that a list written for a move
        // is never read while the move's plan is not seen.
        const auto mayWrite = [&children, child] {
            return ChosenChildListedNow() == child && !MovePlanStands(children);
        };
        bool held = false;
        const bool written = append(children, ChildFileName(child, ending), mayWrite, &held);
        if (!held) {
            return written ? ChildAppend::Written : ChildAppend::Failed;
        }
    }
    qWarning("%s not written: the children's records kept moving", what);
    return ChildAppend::Failed;
}

bool AppendToChildRecord(const QString& line) {
    // Nobody's, or a child no longer listed: the line is left to seiseki.txt alone.
    return AppendToChosenChild(kChildRecordEnding, "grade record",
                               [&line](const HeldFolder& children, const QString& name,
                                       const std::function<bool()>& mayWrite, bool* held) {
                                   return AppendLineAt(children, name, line, true, mayWrite, held);
                               }) != ChildAppend::Failed;
}

bool ChosenChildRecordWritable() {
    return ChosenChild.number == 0 ||
           (ChildFileWritable(AppDir, ChildRecordName(ChosenChild.number)) &&
            !MovePlanStands(OpenChildrenFolder(AppDir, false)));
}

} // namespace Module1
