#include "drill/child_record.h"

#include "drill/grade_record.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QtDebug>
#include <cerrno>
#include <sys/stat.h>

namespace Module1 {

namespace {

// The folder is made like the data folder it lies in: writable by the group when that folder
// is, so that every child's file of a shared class folder can be added to by the whole class.
bool EnsureChildRecordFolder() {
    const QByteArray folder = QFile::encodeName(AppDir + kChildRecordFolder);
    struct stat st {};
    if (::lstat(folder.constData(), &st) == 0) {
        // A link could lead the class's records anywhere; only a real folder is used.
        if (!S_ISDIR(st.st_mode)) {
            qWarning("grade record not written: %s: not a folder", folder.constData());
            return false;
        }
        return true;
    }
    struct stat parent {};
    const bool haveParent = ::stat(QFile::encodeName(AppDir).constData(), &parent) == 0;
    // Inside a private data folder the children's records stay private too.
    const mode_t mode = haveParent && (parent.st_mode & 077) == 0 ? 0700 : 0777;
    if (::mkdir(folder.constData(), mode) != 0 && errno != EEXIST) {
        qWarning("grade record not written: %s cannot be made", folder.constData());
        return false;
    }
    if (haveParent && (parent.st_mode & S_IWGRP) != 0 && ::lstat(folder.constData(), &st) == 0 &&
        S_ISDIR(st.st_mode)) {
        ::chmod(folder.constData(), (st.st_mode & 07777) | S_IRWXG | (parent.st_mode & S_ISGID));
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
