#pragma once
// What every settings editor does with its records: making them whole before it stores the typed
// texts, refusing texts that code page 932 cannot store, writing them back section by section
// and telling the teacher which set went wrong.

#include "settings/ini_file.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

namespace Editors {

// The key an editor gives an entry the file lacks (unless another record of the file has one at
// that position), and the value it starts with.
struct EntryDefault {
    QStringView key;
    QStringView value;
};

// Gives the array at least `records` sections and each of them at least defaults.size()
// entries. A missing entry borrows the key at its position from another record of the file, or
// takes the default key; its value is the default value. A missing section is named after
// sectionStem and its number, unique in the file. Existing names, keys, values and extra entries
// stay as they are.
void MakeRecordsWhole(Module1::SectionArray& sections, int records,
                      std::span<const EntryDefault> defaults, QStringView sectionStem);

// The first character of the record (name, keys or values) that code page 932 cannot store.
std::optional<QString> FirstUnstorableCharacter(const Module1::IniSection& record);

// The settings error text: message, two carriage returns, then the set number line.
QString SetErrorText(const QString& message, int set);
// The same for a line of a list: the line number line "＊＊＊　3行目　＊＊＊".
QString LineErrorText(const QString& message, int line);
// Error icon, OK only, title "エラー".
void ShowSetError(const QString& message, int set);
// The set the last ShowSetError named, 0 when none did since the last call.
int TakeNamedSet();
void ShowError(const QString& text);

// The message for a character that cannot be stored, naming the character.
QString UnstorableCharacterMessage(const QString& character);
// The message for a write that failed, naming the file.
QString WriteFailedMessage(const QString& fileName);

struct WriteFailure {
    Module1::IniWriteResult result;
    int record; // the record at fault, or -1 when the file or its folder is
};

// What the teacher is told about a failed write: the file, the folder or the long text.
QString WriteFailureMessage(const WriteFailure& failure, const QString& fileName);

// Writes records 0 .. count - 1 to AppDir + fileName in one step: afterwards the file is wholly
// old or wholly new. nullopt when it was written.
std::optional<WriteFailure> WriteRecords(const Module1::SectionArray& sections, int count,
                                         const QString& fileName);

// After a refused or failed save by a button that leaves: "保存しないで もどりますか？".
// true when the teacher chose to leave without saving.
bool AskLeaveWithoutSaving();

} // namespace Editors
