#include "drill/grade_record.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include <cmath>
#include "drill/numbers.h"
namespace Module1 {
double PercentOf(std::int32_t v, std::int16_t p) { return std::floor(static_cast<double>(v * p) / 100.0); }
void SetDrawHook(DrawHook) {}
void SetTodayForTestingStub(QDate);
void SetTodayForTesting(QDate d) { SetTodayForTestingStub(d); }
void ResetSheetState() {}
void ResetGradeState() {}
} // namespace Module1
namespace Module1 {
std::optional<std::int16_t> ToInt16(const QString& t) { bool ok; int v = t.toInt(&ok); if (!ok) return std::nullopt; return static_cast<std::int16_t>(v); }
} // namespace Module1
// Temporary stand-ins for the worksheet branch until the core lands; this whole file goes.
#include "drill/answer_rule.h"
#include "settings/cp932.h"
#include "settings/settings_state.h"
#include <QFile>
#include <QRegularExpression>
namespace Module1 {
namespace {
QDate& StubToday() { static QDate d; return d; }
}
void SetTodayForTestingStub(QDate d) { StubToday() = d; }
Judgement DrillProgress::Judge(const QString& text, double answer) {
    if (IsFinished()) return Judgement::Finished;
    static const QRegularExpression re(QStringLiteral("^[0-9]+(\\.[0-9]*)? *$"));
    if (!re.match(text).hasMatch()) return Judgement::NotANumber;
    if (text.trimmed().toDouble() == answer) { ++current_; return Judgement::Right; }
    auto& m = misses_.at(static_cast<std::size_t>(current_));
    ++m;
    if (m < kTries) return Judgement::Wrong;
    ++current_;
    return Judgement::GaveUp;
}
std::int16_t DrillProgress::Score() const {
    int s = 100;
    for (auto m : misses_) s -= 2 * m;
    return static_cast<std::int16_t>(s);
}
bool LogScore() {
    const QDate d = StubToday().isValid() ? StubToday() : QDate::currentDate();
    const QString line = d.toString(QStringLiteral("MM-dd-yyyy")).leftJustified(15, u' ', true) +
                         SetTitles.at(static_cast<std::size_t>(CurrentSet)).leftJustified(25, u' ', true) +
                         QLatin1Char('\t') + (QString::number(LastScore) + QStringLiteral("てん")).leftJustified(8, u' ', true) +
                         QStringLiteral("\r\n");
    QFile f(AppDir + QStringLiteral("seiseki.txt"));
    if (!f.exists() || !f.open(QIODevice::Append)) return false;
    return f.write(*EncodeCp932(line)) > 0;
}
void MakeAdditionSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax, std::int16_t yMin,
                       std::int16_t, std::int16_t, std::int16_t) {
    for (int i = 0; i < 10; ++i) {
        OperandA[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(xMin + (i % (xMax - xMin + 1)));
        OperandB[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(yMin + (i % (yMax - yMin + 1)));
        Answers[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(OperandA[static_cast<std::size_t>(i)] + OperandB[static_cast<std::size_t>(i)]);
    }
    OperatorMark = QStringLiteral("+");
    EqualsMark = QStringLiteral("=");
    GenError = 0;
}
bool MakeSheetForColumn(std::int16_t, int column) {
    const auto c = static_cast<std::size_t>(column);
    MakeAdditionSheet(SetParams[1][c], SetParams[2][c], SetParams[3][c], SetParams[4][c], 0, 0, 0);
    return true;
}
} // namespace Module1
