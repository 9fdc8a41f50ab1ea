#pragma once
// The further data folders (say one per classroom machine) whose children's records the class
// view reads beside this folder's own. The list is the teacher's: kept as kurasu.ini (section
// [フォルダ], entries 1=…, 2=…) where no child can have written it (settings/teacher_files.h):
// in the data folder when the teacher owns it, else in the teacher's own configuration folder.
// Without a list the class view reads this folder alone.
//
// An earlier version kept the list in the data folder, where anyone of the group could write it.
// Such a kurasu.ini is read once, when this user has no list yet, and moved where the list is
// kept now; afterwards one there is never read.

#include "settings/ini_file.h"
#include "settings/teacher_files.h"

#include <QString>
#include <QStringList>

namespace Module1 {

inline const QString kRecordFoldersFile = QStringLiteral("kurasu.ini");
inline const QString kRecordFoldersSection = QStringLiteral("フォルダ");
// Where an old list the group could write is put once it has been moved.
inline const QString kOldRecordFoldersFile = QStringLiteral("kurasu-old.ini");

struct RecordFolderList {
    QStringList folders; // the further folders in the list's order, each once, this one left out
    TeacherFile file;    // where they were read from (sections emptied)
    bool changeable = true;
    // An old list of the data folder moved here at this reading, with the folders it held.
    bool moved = false;
    // A kurasu.ini in the data folder that anyone of the group could have written, not read.
    bool untrustedLeft = false;
};

// The list this user's class view reads, moving an old one first (once).
RecordFolderList TakeRecordFolderList(const QString& dataFolder);

// TakeRecordFolderList's folders.
QStringList LoadRecordFolders(const QString& dataFolder);

// Replaces the list whole where this user keeps it; an empty list leaves an empty section.
[[nodiscard]] IniWriteResult SaveRecordFolders(const QString& dataFolder,
                                               const QStringList& folders);

// Whether two spellings (a trailing slash, a link) name one folder.
bool SameFolder(const QString& a, const QString& b);

// This folder first, then the further ones.
QStringList AllRecordFolders(const QString& dataFolder);

} // namespace Module1
