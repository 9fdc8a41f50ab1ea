#pragma once
// Profile (INI) files in code page 932 with CR LF line ends. Sections are addressed by position;
// keys are carried from reading to writing unchanged.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

namespace Module1 {

struct IniSection {
    QString name;
    std::int32_t count = 0;
    QStringList keys;   // empty when count is 0
    QStringList values; // same size as keys
};

using SectionArray = std::vector<IniSection>;

enum class IniWriteResult {
    Ok,
    BoundsMismatch,    // keys and values differ in size: nothing written
    Unencodable,       // a name, key or value holds a character code page 932 cannot store
    IoError,           // the file could not be written; the old file is left whole
    TooLong,           // the section would not read back whole (its lines pass the reader's buffer)
    FolderNotWritable, // no new file can be made in the file's folder; the old file is left whole
    LinkRefused,       // the file is a link someone else could have planted: nothing written
};

// Reads every section of the file into target and returns their number. Returns 0 and leaves
// target untouched when the file is missing, unreadable, not a regular file or holds no section.
std::int32_t LoadIniFile(SectionArray& target, const QString& path);

// The same from bytes already read.
std::int32_t ParseIniBytes(SectionArray& target, QByteArrayView bytes);

// Replaces the whole section (or appends it at the end of the file, or creates the file).
[[nodiscard]] IniWriteResult WriteIniSection(const IniSection& section, const QString& path);

// Replaces (or appends) every given section in one step: the file is read once and replaced
// once through a temporary file and a rename, so it is afterwards either wholly old or wholly
// new. The file's mode, and its owner and group where the system allows, are kept. On a refusal
// *failedSection, when given, is the index of the section at fault (-1 for the file itself).
[[nodiscard]] IniWriteResult WriteIniSections(std::span<const IniSection> sections,
                                              const QString& path, int* failedSection = nullptr);

// WriteIniSections for a file that must be one person's (a teacher's list or password) in a
// folder others may share: the file is replaced by one only this user may write
// (ReplaceOwnFile), its other sections kept.
[[nodiscard]] IniWriteResult WriteOwnIniSections(std::span<const IniSection> sections,
                                                 const QString& path);

// Whether every entry of the section, as stored, fits the reader's section buffer, so that it
// reads back whole. A section that does not is refused by WriteIniSection.
bool FitsSectionBuffer(const IniSection& section);

// Splits at every separator; n separators give n + 1 elements, empty ones included.
QStringList SplitString(const QString& text, QChar separator);

} // namespace Module1
