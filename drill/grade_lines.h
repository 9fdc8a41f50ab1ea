#pragma once
// Reading the grade record back for the teacher: each line of seiseki.txt as a record, the
// figures per set title and a CSV text for a spreadsheet. Nothing here writes the record.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace Grades {

enum class LineKind {
    Score,          // "90てん": an arithmetic or typed number drill
    Count,          // "12かい": the counting game
    Text,           // free text; "3しょう 2ぱい …" from the how-many button drills
    GenerationError // a set the generator could not fill
};

struct GradeLine {
    QDate date;
    LineKind kind = LineKind::Score;
    QString title;    // blanks around it removed
    QString result;   // the result text as written, blanks around it removed
    int value = -1;   // the score, the count or the wins (しょう); -1 when the line has none
    int losses = -1;  // the losses (ぱい) of a how-many result; -1 otherwise
    QString kindName; // a generation error's kind (たしざん …), empty for other lines
    int set = 0;      // a generation error's set number
};

// One line without its line end; nullopt when it is in none of the three formats.
std::optional<GradeLine> ParseGradeLine(QStringView line);

struct GradeLines {
    std::vector<GradeLine> lines;
    int unreadable = 0;
};

// Every line of a decoded record text (CR LF or LF ends); a last line without its end counts.
void ParseGradeText(QStringView text, GradeLines& into);

// Follows seiseki.txt as it grows: each Read parses only the complete lines added since the
// last one, and starts over when the file was replaced by a shorter one.
class GradeFileReader {
public:
    explicit GradeFileReader(QString path) : path_(std::move(path)) {}
    // True when something changed (new lines, or a start over).
    bool Read();
    const GradeLines& Lines() const { return lines_; }
    bool Exists() const { return exists_; }
    const QString& Path() const { return path_; }

private:
    QString path_;
    GradeLines lines_;
    qint64 offset_ = 0;
    bool exists_ = false;
};

struct TitleFigures {
    QString title;
    int drills = 0;       // lines of that title, generation errors left out
    double mean = 0.0;    // of the values, when any line has one
    int withValue = 0;    // lines that have a value
    QString latestResult; // the result text of the last line
};

// Per title in the order titles first appear.
std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines);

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

// A header row and one row per line: date, kind, title, result; fields quoted where needed,
// CR LF between rows. kindOf gives the kind column of each line.
QString CsvText(const std::vector<const GradeLine*>& lines,
                const std::function<QString(const GradeLine&)>& kindOf);

// One CSV row of any fields, quoted as CsvText quotes them, with its CR LF.
QString CsvRow(const QStringList& fields);

} // namespace Grades
