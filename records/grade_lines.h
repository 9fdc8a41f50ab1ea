#pragma once
// Reading the grade record back for the teacher: each line of seiseki.txt as a record, the
// figures per set title and a CSV text for a spreadsheet. Nothing here writes the record.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Module1 {

enum class LineKind : std::uint8_t {
    Score,           // "90てん": an arithmetic or typed number drill
    Count,           // "12かい": the counting game
    Text,            // free text; "3しょう 2ぱい …" from the how-many button drills
    GenerationError, // a set the generator could not fill
    Squares          // "98こ125秒": a hundred-square drill, its value the seconds
};

// One line of the record in 8 bytes: a year of a class is a hundred thousand of them. A line
// is its day and the number of its fields (title, result, kind and numbers), each different set
// of fields held once for the whole program: a record repeats a few dozen titles, and the kind
// and the numbers follow from the result. The texts are held once too. Lines are read and
// written on the GUI thread only.
class GradeLine {
public:
    QDate Date() const { return day_ == kNoDay ? QDate() : QDate::fromJulianDay(day_); }
    void SetDate(QDate date);
    LineKind Kind() const;
    void SetKind(LineKind kind);
    // The score, the count or the wins (しょう); -1 when the line has none.
    int Value() const;
    void SetValue(int value);
    // Blanks around it removed.
    const QString& Title() const;
    void SetTitle(QStringView title);
    // The result text as written, blanks around it removed.
    const QString& Result() const;
    void SetResult(QStringView result);
    // The number Title() and Result() stand for: equal numbers, equal texts.
    std::uint32_t TitleId() const;
    std::uint32_t ResultId() const;
    // The losses (ぱい) of a how-many result; -1 otherwise.
    int Losses() const;
    // The squares right of a hundred-square result; -1 otherwise.
    int Right() const;
    void SetLosses(int losses);
    // A generation error's kind (たしざん …), empty for other lines.
    const QString& KindName() const;
    // False, leaving the kind empty, for a name that is no drill kind.
    bool SetKindName(QStringView name);
    // A generation error's set number, 0 for other lines.
    int Set() const;
    void SetSet(int set);

    struct Fields {
        std::uint32_t title = 0; // 0 is the empty text
        std::uint32_t result = 0;
        std::int32_t value = -1;
        // The losses, a generation error's set or the squares right: no line has two of them.
        std::int32_t extra = -1;
        LineKind kind = LineKind::Score;
        std::uint8_t kindName = 0; // 1 + its index in the drill kinds, 0 for none
        bool operator==(const Fields&) const = default;
    };
    const Fields& AllFields() const { return Get(); }
    void SetFields(const Fields& fields);

private:
    const Fields& Get() const;
    template <class Change> void Update(Change change);

    static constexpr std::int32_t kNoDay = INT32_MIN;
    std::int32_t day_ = kNoDay; // Julian day
    std::uint32_t fields_ = 0;  // 0: the fields before any is set
};

// The number of a text in the program's shared texts, when a line ever held it.
std::optional<std::uint32_t> FindGradeText(QStringView text);
// The text of a number from TitleId() or ResultId().
const QString& GradeText(std::uint32_t id);
// How many texts are held: every number is below it.
std::uint32_t GradeTextCount();

// One line without its line end; nullopt when it is in none of the three formats.
std::optional<GradeLine> ParseGradeLine(QStringView line);

struct GradeLines {
    std::vector<GradeLine> lines;
    int unreadable = 0;
};

// Every line of a decoded record text (CR LF or LF ends); a last line without its end counts.
void ParseGradeText(QStringView text, GradeLines& into);

// What the reader found at the record's path.
enum class RecordState {
    Missing,    // no file, or one this user may not read
    Read,       // a regular file, read
    NotRegular, // a FIFO, a device, a folder: never opened for reading
    TooLarge,   // larger than any class's record (kMaxRecordBytes): not read
};

// Follows seiseki.txt as it grows. Each Read parses what was added since the last one, and
// starts over when the file is no longer the one it read (another file, a shorter one, or the
// bytes already read changed). Only regular files are read, without blocking, in bounded steps;
// a line far longer than any the drills write is counted unreadable without being held whole.
class GradeFileReader {
public:
    static constexpr qint64 kMaxRecordBytes = 64LL * 1024 * 1024;
    // A last line without its line end is read as a line once the file has not changed for
    // this long: the writer finished it or never will.
    static constexpr qint64 kSettleMs = 1000;

    explicit GradeFileReader(QString path);
    // True when something changed (new lines, a start over or another state).
    bool Read();
    const GradeLines& Lines() const { return lines_; }
    RecordState State() const { return state_; }
    bool Exists() const { return state_ == RecordState::Read; }
    const QString& Path() const { return path_; }
    // An unfinished last line is waiting to settle: Read again after kSettleMs.
    bool HasPendingLine() const { return pendingBytes_ > 0; }
    // Counts the start overs: lines seen before a change of it are gone.
    int Generation() const { return generation_; }
    // Milliseconds of a steady clock; tests stand in for it.
    void SetClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        bool operator==(const Identity&) const = default;
    };
    void StartOver();
    bool SamePrefix(int fd) const;
    void Consume(QByteArrayView bytes);
    void ParseLines(QByteArrayView bytes);
    void AddLine(QByteArrayView bytes);
    qint64 Now() const;

    QString path_;
    GradeLines lines_;
    RecordState state_ = RecordState::Missing;
    Identity identity_;
    qint64 offset_ = 0;       // bytes consumed: whole lines, or the skipped part of a long one
    quint64 hash_ = 0;        // of the bytes consumed
    bool skipping_ = false;   // inside an overlong line, already counted
    qint64 pendingBytes_ = 0; // an unfinished last line's length, 0 when none
    qint64 pendingSince_ = 0;
    // A settled unfinished line that was read as it stood; taken back if the file grows.
    struct TakenTail {
        qint64 offset = 0;
        quint64 hash = 0;
        bool parsed = false;
    };
    std::optional<TakenTail> takenTail_;
    std::function<qint64()> clock_;
    int generation_ = 0;
};

struct TitleFigures {
    QString title;
    int drills = 0;       // lines of that title, generation errors left out
    double mean = 0.0;    // of the values, when any line has one
    int withValue = 0;    // lines that have a value
    QString latestResult; // the result text of the last line
    // Times of hundred-square drills (the mean in seconds): the best is the shortest time of
    // the lines that count for a best, -1 when none does.
    bool timed = false;
    int best = -1;
};

// A figure as the desk shows it: a mean or a time of a timed title as 「2:05」, any other mean
// with one decimal; "" without a value.
QString MeanTextOf(const TitleFigures& figures);
QString BestTextOf(const TitleFigures& figures);

// Per title in the order titles first appear.
std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines);
std::vector<TitleFigures> FiguresByTitle(const std::vector<const GradeLine*>& lines);

// The titles of drill lines in the order they first appear.
QStringList TitlesOf(const std::vector<GradeLine>& lines);

// The kind of drill each set title in the settings belongs to (たしざん …, かず), the title cut
// to its width in the record as the record holds it.
QHash<QString, QString> KindsOfSettingsTitles();

// The kind column: a generation error's own kind, else the kind of the title in the settings,
// else what the result's form tells (てん: さんすう, かい or a text: かず).
QString KindOfLine(const GradeLine& line, const QHash<QString, QString>& titleKinds);

// "2003-10-26": the date as a spreadsheet and a sort read it.
QString IsoDate(QDate date);

// A header row and one row per line: date, kind, title, result, and the value and the losses as
// plain numbers for a spreadsheet's sums; fields quoted where needed, a text a spreadsheet would
// take for a formula kept as text, CR LF between rows. kindOf gives the kind column of each line.
QString CsvText(const std::vector<const GradeLine*>& lines,
                const std::function<QString(const GradeLine&)>& kindOf);

// One CSV row of any fields, quoted as CsvText quotes them, with its CR LF.
QString CsvRow(const QStringList& fields);

} // namespace Module1
