#pragma once
// The further data folders (say one per classroom machine) whose children's records the class
// view reads beside this folder's own. They are kept in kurasu.ini in this data folder, section
// [フォルダ], entries 1=…, 2=…; without the file the class view reads this folder alone.

#include "settings/ini_file.h"

#include <QString>
#include <QStringList>

namespace Module1 {

inline const QString kRecordFoldersFile = QStringLiteral("kurasu.ini");
inline const QString kRecordFoldersSection = QStringLiteral("フォルダ");

// The further folders in the file's order, each once, this folder itself left out.
QStringList LoadRecordFolders(const QString& dataFolder);

// Replaces the list whole; an empty list leaves an empty section.
[[nodiscard]] IniWriteResult SaveRecordFolders(const QString& dataFolder,
                                               const QStringList& folders);

// Whether two spellings (a trailing slash, a link) name one folder.
bool SameFolder(const QString& a, const QString& b);

// This folder first, then the further ones.
QStringList AllRecordFolders(const QString& dataFolder);

} // namespace Module1
