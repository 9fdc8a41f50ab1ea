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

// Gives the array at least `records` sections and each of them at least fallbackKeys.size()
// entries. A missing entry borrows the key at its position from another record of the file, or
// takes the fallback key; its value is empty. A missing section is named after sectionStem and
// its number, unique in the file. Existing names, keys, values and extra entries stay as they are.
void MakeRecordsWhole(Module1::SectionArray& sections, int records,
                      std::span<const QStringView> fallbackKeys, QStringView sectionStem);

// The first character of the record (name, keys or values) that code page 932 cannot store.
std::optional<QString> FirstUnstorableCharacter(const Module1::IniSection& record);

// The settings error text: message, two carriage returns, then the set number line.
QString SetErrorText(const QString& message, int set);
// Error icon, OK only, title "エラー".
void ShowSetError(const QString& message, int set);
void ShowError(const QString& text);

// The message for a character that cannot be stored, naming the character.
QString UnstorableCharacterMessage(const QString& character);
// The message for a write that failed, naming the file.
QString WriteFailedMessage(const QString& fileName);

// Writes records 0 .. count - 1 through EditSection to AppDir + fileName, in order, stopping at
// the first failure. Returns the index of the record that failed, or nullopt when all were
// written.
std::optional<int> WriteRecords(const Module1::SectionArray& sections, int count,
                                const QString& fileName);

} // namespace Editors
