#include "records/child_record.h"

#include "files/whole_file.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QtDebug>

namespace Module1 {

namespace {

// The folder is made like a file of the data folder it lies in: the whole class's in a shared
// class folder, so that every child's file can be added to, and private in a private one.
bool EnsureChildRecordFolder() {
    const QString folder = AppDir + kChildRecordFolder;
    if (!MakeFolder(folder)) {
        // A link could lead the class's records anywhere; only a real folder is used.
        qWarning("grade record not written: %s is not a folder that can be used",
                 QFile::encodeName(folder).constData());
        return false;
    }
    return true;
}

} // namespace

QString ChildRecordPath(int number) {
    return AppDir + ChildRecordFileName(number);
}

bool AppendToChildRecord(const QString& line) {
    if (ChosenChild == 0) {
        return true;
    }
    if (!EnsureChildRecordFolder()) {
        return false;
    }
    return AppendLineToFile(ChildRecordPath(ChosenChild), line, true);
}

} // namespace Module1
