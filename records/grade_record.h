#pragma once
// Scores and the grade record seiseki.txt: appended line by line in code page 932, CR LF, never
// created by the program.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace Module1 {

class HeldFolder;

struct GradeRecordFields {
    QString date;  // 15 characters
    QString title; // 25 characters
    QString score; // 8 characters
};

inline std::int16_t LastScore = 0;
inline GradeRecordFields GradeRecord;

inline constexpr int kDateWidth = 15;
inline constexpr int kTitleWidth = 25;
inline constexpr int kScoreWidth = 8;

// Left-aligned: padded with spaces or cut to width characters.
QString FixedWidth(const QString& text, int width);

// Store a text into a field of GradeRecord, padded or cut to its width.
void StoreGradeDate(const QString& text);
void StoreGradeTitle(const QString& text);
void StoreGradeScore(const QString& text);

// mm-dd-yyyy; today when no date is given. Tests may fix "today" with SetTodayForTesting.
QString GradeDateText(QDate date = {});
QDate Today();
void SetTodayForTesting(QDate date); // an invalid date goes back to the clock

// The how-many button drills' grade text: "3しょう 2ぱい （かぞえ間違えた数字は  4 7　）".
QString HowManyGradeText(int wins, int losses, const QString& missedCounts);

// Appends one line to the record at path (code page 932, CR LF), whole or not at all, under the
// record's lock. The file is opened without following a link anyone else could have planted;
// with createIfMissing a missing file is made (group-writable in a group's folder, private in a
// private one), else a missing file is not written. A record that has a second name in a folder
// others can write gets a fresh copy in its place first (AppendLocked), noted for the teacher
// (records/fresh_copy_notice.h). Returns whether the line reached the file.
bool AppendLineToFile(const QString& path, const QString& line, bool createIfMissing = false);
// The same append for bytes already made: with headerIfEmpty, a file empty at that moment gets
// the header first, in the same write. what names the file in the warnings.
bool AppendBytesToFile(const QString& path, const QByteArray& bytes, bool createIfMissing,
                       const QByteArray& headerIfEmpty, const char* what);
// The same two for the file name of a held folder (a child's file in seiseki/ held open). With
// mayWrite, asked under the file's lock whether the piece may still go there (AppendLocked);
// *held then tells a no from a failure.
bool AppendLineAt(const HeldFolder& folder, const QString& name, const QString& line,
                  bool createIfMissing, const std::function<bool()>& mayWrite = {},
                  bool* held = nullptr);
bool AppendBytesAt(const HeldFolder& folder, const QString& name, const QByteArray& bytes,
                   bool createIfMissing, const QByteArray& headerIfEmpty, const char* what,
                   const std::function<bool()>& mayWrite = {}, bool* held = nullptr);

// The appending operations. Each returns whether the line reached the file; callers may ignore it.
bool LogScore();
bool AppendGradeRecord();
bool AppendGradeText(const QString& text);
bool LogGenerationError();

// Whether a line appended now could reach seiseki.txt; nothing is created or written. A file
// refused as AppendLineToFile refuses it is NotWritable; one that has a second name, and will
// get a fresh copy at the next line, is SecondName (NotWritable when it is too large to copy).
enum class GradeRecordState { Writable, Missing, NotWritable, SecondName };
GradeRecordState CheckGradeRecord();
// The same for the file name of a held folder.
GradeRecordState CheckRecordAt(const HeldFolder& folder, const QString& name);

void ResetGradeState();

} // namespace Module1
