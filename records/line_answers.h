#pragma once
// Which answers of a child's answer record belong to chosen lines of the child's grade record, so
// that うつす moves a drill's answers with its line. The two records share no key: a grade line
// holds the day, the set's title and the result; an answer the day and time, the kind and the
// numbers. What ties them is order: a drill's answers are appended before its line, a
// missed-problems round's after it, both of the drill's kind, and one child's drills follow one
// another. So the answers of a day, in the order appended, fall into stretches of one kind, and
// the day's lines, in the record's order, fall into the same stretches, line by line, read so
// that the most lines have a stretch and then the fewest stretches have none.
//
// A stretch whose lines all move goes with them; one whose lines all stay stays. A stretch with
// no line of its own (a drill left early) goes where the lines on both sides of it go, when they
// go the same way. Everything else of a day of moved lines may be either child's: a stretch
// holding moved and kept lines (two drills of one kind in a row, one of each child), a stretch
// at the day's edge with no line of its own, and any stretch when the order can be read more
// than one way.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace Module1 {

struct LinesAnswers {
    QList<qsizetype> sure;   // places of the answers that go with the chosen lines
    QList<qsizetype> unsure; // places of the answers of their days that may be either child's
};

// The answers (the answer record's lines without their ends, the header among them) that go with
// the chosen lines (places in the grade record's lines, without their ends); titleKinds gives
// the kind of each set title (AnswerKindsOfSettingsTitles).
LinesAnswers AnswersOfLines(const QList<QByteArray>& record, const QList<int>& chosen,
                            const QList<QByteArray>& answers,
                            const QHash<QString, QString>& titleKinds);

// The answer line as the child of that number would have written it: its 番号 field.
QByteArray AnswerOfChild(const QByteArray& line, int number);

// The answer record's lines with each moved answer after the last line that is not later than it
// (by day and time; the header and any line that is no answer count as earlier).
QList<QByteArray> InsertAnswersByTime(QList<QByteArray> lines, const QList<QByteArray>& moved);

} // namespace Module1
