#pragma once
// What must be one person's, the teacher's, beside a data folder others share: the list of
// further folders the class view reads, and the teacher's password.
//
// Every member of a class group can write every group-writable file of the class folder and
// rename or delete any name there, so such a file is trusted only where no child can have
// written it:
//  - in the data folder, when it is a regular file of one name that only its owner may write,
//    and that owner is the data folder's owner or root (so the teacher who owns the folder keeps
//    one list and one password for every account of the class);
//  - else in the user's own configuration folder, $XDG_CONFIG_HOME/sansu/KEY/ (by default
//    ~/.config/sansu/KEY/), KEY being 16 hex digits of a SHA-256 of the data folder's path, when
//    that folder and the file are the user's own and no one else may write them.
// A child with a shell account and group write can still delete or rename the data folder's copy:
// that costs the further folders (the class view reads this folder alone) or the password
// (設定 opens without one), never a child's record.

#include "settings/ini_file.h"

#include <QString>
#include <span>

namespace Module1 {

enum class TeacherFilePlace { None, DataFolder, OwnSettings };

struct TeacherFile {
    TeacherFilePlace place = TeacherFilePlace::None;
    QString path; // of the file read; empty for None
    SectionArray sections;
};

// The data folder's copy of name when it is trusted, else this user's own; None when neither.
TeacherFile ReadTeacherFile(const QString& dataFolder, const QString& name);

// name is in the data folder but cannot be trusted: anyone there could have written it.
bool UntrustedInDataFolder(const QString& dataFolder, const QString& name);

// Where this user keeps name: in the data folder when this user owns it or is root, else in
// the own configuration folder.
TeacherFilePlace SavePlace(const QString& dataFolder);
QString TeacherFilePath(const QString& dataFolder, const QString& name, TeacherFilePlace place);
// $XDG_CONFIG_HOME/sansu/KEY for the data folder; empty without a configuration folder.
QString OwnSettingsFolder(const QString& dataFolder);

// Replaces name at SavePlace by one only this user may write, holding sections (the own
// configuration folder is made, 0700, when missing). FolderNotWritable when the folder owner's
// copy is the one read and this user is not the owner.
[[nodiscard]] IniWriteResult SaveTeacherFile(const QString& dataFolder, const QString& name,
                                             std::span<const IniSection> sections);
// Removes name at SavePlace; true when none is there afterwards.
bool RemoveTeacherFile(const QString& dataFolder, const QString& name);

// A small note of this user's own about the data folder (what was done once), kept in the own
// configuration folder whatever SavePlace says.
bool WriteOwnNote(const QString& dataFolder, const QString& name, const QByteArray& bytes);
bool OwnNoteExists(const QString& dataFolder, const QString& name);

// Whether this user can change what ReadTeacherFile gives: it comes from SavePlace, or there is
// nothing yet.
bool TeacherFileChangeable(const TeacherFile& file, const QString& dataFolder);

} // namespace Module1
