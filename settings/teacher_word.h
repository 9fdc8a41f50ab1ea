#pragma once
// The teacher's password (あいことば), when the teacher wants one: it guards 設定 and everything
// behind it from the children at the screen. It is kept as aikotoba.ini (section [あいことば],
// entry 1=…) where the teacher's own files are kept (settings/teacher_files.h), as a salted
// yescrypt hash from crypt(3), never the word itself. Without the file 設定 opens as always.
//
// It does not stand against a child with a shell account and the group's write on the class
// folder: such a child can delete the file kept there (設定 then opens without a word), and can
// read the hash and try words against it at leisure.

#include "settings/ini_file.h"
#include "settings/teacher_files.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace Module1 {

inline const QString kTeacherWordFile = QStringLiteral("aikotoba.ini");
inline const QString kTeacherWordSection = QStringLiteral("あいことば");
inline constexpr int kLongestTeacherWord = 64;

struct TeacherWordState {
    bool set = false;
    TeacherFile file;       // where it is kept (sections emptied)
    bool changeable = true; // this user can set or clear it
};
TeacherWordState TeacherWord(const QString& dataFolder);

// True when no word is set, or word is it.
bool TeacherWordOpens(const QString& dataFolder, const QString& word);

enum class TeacherWordProblem {
    None,
    Empty,
    TooLong, // more than kLongestTeacherWord characters
    Control, // a control character
    NotSame, // the two typings differ
};
// What is wrong with a new word typed twice.
TeacherWordProblem CheckNewTeacherWord(const QString& word, const QString& again);

// Keeps the word's hash where this user keeps the teacher's files. IoError when no hash could
// be made.
[[nodiscard]] IniWriteResult SetTeacherWord(const QString& dataFolder, const QString& word);
// Removes this user's word; true when none of this user's is left.
bool ClearTeacherWord(const QString& dataFolder);

// A salted yescrypt hash of word ("$y$…"); nullopt when the system cannot make one.
std::optional<QByteArray> HashTeacherWord(const QString& word);
// Whether word gives hash, compared in constant time.
bool WordMatchesHash(const QString& word, const QByteArray& hash);

} // namespace Module1
