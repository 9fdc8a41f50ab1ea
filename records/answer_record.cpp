/*
 * Turns each drill answer into one comma-separated line, appends it to a file, and supplies the
 * clock its seconds are measured with. AppendAnswer stamps the answer, then appends what
 * AnswerLine makes of it to the chosen child's file through AppendToChosenChild, or to the
 * machine's file in AppDir. The chosen child is checked against the class list for each answer.
 * AnswerRecordHeader and AnswerLine must keep their columns in the same order.
 */
#include "records/answer_record.h"

#include "files/folder.h"
#include "records/child_record.h"
#include "records/grade_record.h"
#include "settings/children_folder.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace Module1 {

namespace {

// Beyond this a child has walked away; the figure stays a number a spreadsheet reads.
constexpr double kLongestSeconds = 99999.9;

std::function<std::int64_t()>& ClockOverride() {
    static std::function<std::int64_t()> clock;
    return clock;
}

// Whole values below 1e15 in size go through an integer, so 15.0 gives "15" and -0.0 gives "0";
// the bound keeps the cast within qint64. Others get 15 significant digits.
QByteArray NumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return QByteArray::number(static_cast<qint64>(value));
    }
    return QByteArray::number(value, 'g', 15);
}

} // namespace

QString ChildAnswerFileName(int number) {
    return kChildRecordFolder + QLatin1Char('/') + ChildFileName(number, kChildAnswerEnding);
}

QString AnswerRecordPath() {
    const int child = ChosenChildListedNow();
    return AppDir + (child == 0 ? kAnswerRecordFile : ChildAnswerFileName(child));
}

QByteArray AnswerRecordHeader() {
    return QByteArrayLiteral("\xEF\xBB\xBF") +
           QStringLiteral("日付,時刻,番号,しゅるい,かず1,かず2,こたえ,せいかい,びょう").toUtf8() +
           "\r\n";
}

QByteArray AnswerLine(const AnswerFields& f) {
    // Rounded to tenths before the bounds apply: 2.44 becomes 24.4, then 24, then 2.4, and a
    // negative time becomes 0.0.
    const double seconds = std::clamp(std::round(f.seconds * 10.0) / 10.0, 0.0, kLongestSeconds);
    QByteArray line = f.day.toString(Qt::ISODate).toLatin1();
    line += ',';
    line += f.time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    line += ',';
    if (f.child != 0) {
        line += QByteArray::number(f.child);
    }
    line += ',';
    line += KindName(f.kind).toUtf8();
    line += ',';
    line += QByteArray::number(f.a);
    line += ',';
    line += QByteArray::number(f.b);
    line += ',';
    line += NumberText(f.given);
    line += f.right ? ",1," : ",0,";
    line += QByteArray::number(seconds, 'f', 1);
    line += "\r\n";
    return line;
}

bool AppendAnswer(std::int16_t kind, std::int16_t a, std::int16_t b, double given, bool right,
                  double seconds) {
    AnswerFields fields{
        Today(), QTime::currentTime(), ChosenChildListedNow(), kind, a, b, given, right, seconds};
    if (fields.child != 0) {
        // A child's file is made and appended relative to seiseki/ held open, never through a
        // link, as the child's grade lines are.
        const ChildAppend appended = AppendToChosenChild(
            kChildAnswerEnding, "answer record",
            [&fields](const HeldFolder& children, const QString& name,
                      const std::function<bool()>& mayWrite, bool* held) {
                // Can run again when a move of the records gets in between; the fields were
                // stamped beforehand, so the line keeps the moment of the answer.
                return AppendBytesAt(children, name, AnswerLine(fields), true, AnswerRecordHeader(),
                                     "answer record", mayWrite, held);
            });
        // Only Nobody goes on to the machine's file; a failed append ends here, so a child's
        // answer is not put among the machine's.
        if (appended != ChildAppend::Nobody) {
            return appended == ChildAppend::Written;
        }
        fields.child = 0; // forgotten meanwhile: the machine's answer
    }
    const HeldFolder folder = HeldFolder::Open(AppDir);
    if (!folder.ok()) {
        qWarning("answer record not written: %s is not a folder that can be used",
                 qUtf8Printable(folder.path()));
        return false;
    }
    return AppendBytesAt(folder, kAnswerRecordFile, AnswerLine(fields), true, AnswerRecordHeader(),
                         "answer record");
}

std::int64_t AnswerClockMs() {
    if (ClockOverride()) {
        return ClockOverride()();
    }
    // Started by the first call, so only the difference between two readings means anything.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void SetAnswerClockForTesting(std::function<std::int64_t()> clock) {
    ClockOverride() = std::move(clock);
}

} // namespace Module1
