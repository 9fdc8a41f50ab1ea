#pragma once
// The answer record: every answer given in the arithmetic drills, one line each, beside the grade
// record in a file a spreadsheet opens (UTF-8 comma-separated values behind a byte order mark,
// a header row, CR LF): the chosen child's seiseki/NN-kotae.csv, or kotae.csv when nobody is
// chosen. Appended as the grade record is: under its lock, whole lines only, never through a
// link anyone else could have planted. seiseki.txt and the children's NN.txt never see it.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <functional>

namespace Module1 {

inline const QString kAnswerRecordFile = QStringLiteral("kotae.csv");

// "seiseki/03-kotae.csv": a child's answers, relative to the data folder.
QString ChildAnswerFileName(int number);

// The file the next answer goes to: the chosen child's, else the machine's.
QString AnswerRecordPath();

// The first line of every answer record, byte order mark and line end included.
QByteArray AnswerRecordHeader();

struct AnswerFields {
    QDate day;
    QTime time;
    int child = 0; // attendance number; 0 for nobody chosen
    std::int16_t kind = 0;
    std::int16_t a = 0; // the first number shown (X of a relation)
    std::int16_t b = 0; // the second (the given part Y of a relation)
    double given = 0;   // the answer as the drill read it
    bool right = false;
    double seconds = 0;
};

// One line with its CR LF: "2024-05-13,10:23:45,3,たしざん,7,8,15,1,2.4".
QByteArray AnswerLine(const AnswerFields& answer);

// Appends one answer of a drill of the kind (its code), given to the problem a and b, to the
// chosen child's answer record or the machine's, stamped with today and the time of day; the
// child's file and its folder are made when missing. Any drill may call it. Returns whether the
// line reached the file.
bool AppendAnswer(std::int16_t kind, std::int16_t a, std::int16_t b, double given, bool right,
                  double seconds);

// The steady clock the seconds of an answer are taken from, in milliseconds; tests stand in
// for it (an empty function goes back to the real one).
std::int64_t AnswerClockMs();
void SetAnswerClockForTesting(std::function<std::int64_t()> clock);

// The seconds since the last Restart, by the answer clock.
class AnswerTimer {
public:
    void Restart() { start_ = AnswerClockMs(); }
    double Seconds() const { return static_cast<double>(AnswerClockMs() - start_) / 1000.0; }

private:
    std::int64_t start_ = 0;
};

} // namespace Module1
