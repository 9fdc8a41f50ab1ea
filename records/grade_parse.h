#pragma once
// The three formats of a grade line read back: a drill's line, a how-many tally and a
// generation error, from the decoded text of the record.

#include "records/grade_line.h"

#include <QDate>
#include <QStringView>
#include <optional>
#include <vector>

namespace Module1 {

// A drill line's date field (mm-dd-yyyy, blanks around it); invalid when it is no real day.
QDate ParseGradeDate(QStringView field);

// One line without its line end; nullopt when it is in none of the three formats.
std::optional<GradeLine> ParseGradeLine(QStringView line);

struct GradeLines {
    std::vector<GradeLine> lines;
    int unreadable = 0;
};

// Every line of a decoded record text (CR LF or LF ends); a last line without its end counts.
void ParseGradeText(QStringView text, GradeLines& into);

// Calls each(line) for every line of text, its CR LF or LF end removed; a last line without
// its end is a line too.
template <class Each> void ForEachLine(QStringView text, Each each) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            end = text.size();
        }
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        each(line);
        start = end + 1;
    }
}

} // namespace Module1
