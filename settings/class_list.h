#pragma once
// The class list (名簿): the children's attendance numbers and names, kept in meibo.ini in the
// data folder as one section [名簿] of "number=name" entries in list order. A school without
// the file, or with an empty list, never meets any of it.

#include "settings/ini_file.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Module1 {

inline const QString kClassListFile = QStringLiteral("meibo.ini");
inline const QString kClassListSection = QStringLiteral("名簿");
inline const QString kChildRecordFolder = QStringLiteral("seiseki");
inline constexpr int kMaxClassSize = 45;
inline constexpr int kMinAttendanceNumber = 1;
inline constexpr int kMaxAttendanceNumber = 99;
// Long enough for a family and a given name in kana with the space between them, short enough
// for a name button on a small screen.
inline constexpr int kMaxNameLength = 10;

struct ClassMember {
    int number = 0; // 出席番号 1..99
    QString name;   // in kana
    bool operator==(const ClassMember&) const = default;
};

// The list in file order; empty when the file is missing, unreadable or has no entries. Names
// are read by the editor's rules (StoredName: control characters dropped, blanks one ideographic
// space) and cut to kMaxNameLength characters. Entries a hand edit spoilt (no number, a number
// out of range or given twice, no name) are left out, and so is every child past kMaxClassSize.
std::vector<ClassMember> LoadClassList(const QString& folder);
struct ClassListEntry;
// The same from entries already read.
std::vector<ClassMember> ClassMembersOf(const std::vector<ClassListEntry>& entries);
// The child an entry names: its number and its name as the list reads it (LoadClassList); number
// 0 when the number is none.
ClassMember ChildOfEntry(const ClassListEntry& entry);

// Every file of one child in seiseki/, named by the attendance number in two digits and what
// follows it: the grade record "03.txt", the answer record "03-kotae.csv" and the best times of
// the hundred-square drill "03-hyakumasu.ini". The records that follow a child in 名簿設定
// (renumbered, or put aside when the child leaves) are these; a file kept per child is one more
// ending here, written while no move of the records stands (records/record_moves.h).
inline const QString kChildRecordEnding = QStringLiteral(".txt");
inline const QString kChildAnswerEnding = QStringLiteral("-kotae.csv");
inline const QString kChildSquaresEnding = QStringLiteral("-hyakumasu.ini");
inline const QStringList kChildFileEndings{kChildRecordEnding, kChildAnswerEnding,
                                           kChildSquaresEnding};
// "03" + ending.
QString ChildFileName(int number, const QString& ending);

struct ClassListRead {
    std::vector<ClassMember> members;
    int refusedLines = 0; // entries left out, for the teacher's status
    int cutNames = 0;     // names longer than kMaxNameLength, cut
};
ClassListRead ReadClassList(const QString& folder);

// "seiseki/03.txt": the child's own record, relative to the data folder.
QString ChildRecordFileName(int number);
// "03.txt": the same inside seiseki/.
QString ChildRecordName(int number);

// The child practising now, as the list named them when they were chosen; number 0 when nobody
// is. Lines of the grade record also go to this child's own record while the list still holds
// this child under this number.
inline ClassMember ChosenChild;

// One child of the list: the same number and the same name, whatever spaces stand between its
// parts. A row renumbered, removed or given to another child is someone else.
bool SameChild(const ClassMember& a, const ClassMember& b);
// The same name, whatever spaces stand between its parts.
bool SameName(const QString& a, const QString& b);

// The list's member of that number, or nullptr.
const ClassMember* FindChild(const std::vector<ClassMember>& list, int number);

// The chosen child in the list, or nullptr when nobody is chosen or the list no longer holds
// them.
const ClassMember* FindChosenChild(const std::vector<ClassMember>& list);

// Forgets the chosen child unless the list still holds them; whether someone is still chosen.
bool KeepChosenChildIn(const std::vector<ClassMember>& list);

// How long the program may stand idle before the chosen child is forgotten, kept in meibo.ini
// beside the list ([設定] わすれるまで=5, in minutes; 0 never forgets). A file without it, as
// every hand-made one, has the default.
inline const QString kClassSettingsSection = QStringLiteral("設定");
inline const QString kForgetMinutesKey = QStringLiteral("わすれるまで");
inline constexpr int kDefaultForgetMinutes = 5;
inline constexpr int kMaxForgetMinutes = 60;
// The minutes a text gives: a whole number from 0 to kMaxForgetMinutes in ASCII or full-width
// digits; nullopt for anything else.
std::optional<int> ForgetMinutesFromText(const QString& text);
int ForgetMinutesOf(const SectionArray& sections);
int LoadForgetMinutes(const QString& folder);
IniSection ClassSettingsSection(int minutes);

// "3ばん　あおき　はるとさん".
QString ChildCaption(const ClassMember& child);

// The class list editor's side: every entry as written, spoilt ones included, so that a
// teacher sees and mends them rather than losing them on the next save. Each entry that is a
// child of the list has them as its origin.
struct ClassListEntry {
    QString number; // as typed
    QString name;
    // The child of the list as read whose line this is, and whose records it carries when it is
    // renumbered or removed; number 0 for a line of a new child, or one the list left out.
    ClassMember origin{};
    bool operator==(const ClassListEntry&) const = default;
};
std::vector<ClassListEntry> LoadClassListEntries(const QString& folder);
// The same from the sections of meibo.ini already read.
std::vector<ClassListEntry> ClassListEntriesOf(const SectionArray& sections);

// The sections with the section of list's name ([名簿], [設定]) replaced by list, or list added
// after them.
void PutClassListSection(SectionArray& sections, const IniSection& list);

enum class ClassListProblem {
    None,
    NoNumber,        // a name without a number
    BadNumber,       // not a whole number from 1 to 99
    SameNumber,      // the number of an earlier line
    NoName,          // a number without a name
    SameName,        // the name of an earlier line
    NameTooLong,     // more than kMaxNameLength characters
    Unstorable,      // a character code page 932 cannot store
    TooManyChildren, // more than kMaxClassSize
};

struct ClassListCheck {
    ClassListProblem problem = ClassListProblem::None;
    int line = 0;        // 1-based line of the entries given
    int earlierLine = 0; // for SameNumber and SameName
    QString character;   // for Unstorable
};

// Entries with both texts blank are skipped (they are counted as lines all the same); the
// others are checked in order and the first problem is returned.
ClassListCheck CheckClassList(const std::vector<ClassListEntry>& entries);
// Every line's first problem, in order: a refused line is left out of the later lines' checks.
std::vector<ClassListCheck> ClassListProblems(const std::vector<ClassListEntry>& entries);

// Each character of a typed name as meibo.ini gives it back: a blank is the ideographic space
// the file keeps between family and given name, a control character (a NUL, an escape) is
// dropped, and a character code page 932 stores in another form ("〜" comes back as "～") is
// that form. A character the code page lacks stays as it is, for the check to name. One
// character for one otherwise, so that a box can show it as it is typed.
QString StoredCharacters(const QString& typed);
// The name as the list keeps it: StoredCharacters, blanks around it dropped and every run of
// blanks inside it one ideographic space. Two names that read the same are the same name.
QString StoredName(const QString& typed);

// A list pasted from a spreadsheet or a text file: one child a line, the number and the name
// separated by a tab (or, without a tab, a comma); further fields are the name's parts (family
// and given name in columns of their own), quotes around a field dropped. Blank lines are left
// out; each entry keeps the line of the text it came from (1-based).
struct PastedEntry {
    ClassListEntry entry;
    int textLine = 0;
};
std::vector<PastedEntry> ParsePastedList(const QString& text);

// The entries as the [名簿] section, blank lines dropped and surrounding blanks trimmed, numbers
// written without leading zeros.
IniSection ClassListSection(const std::vector<ClassListEntry>& entries);

void ResetClassState();

} // namespace Module1
