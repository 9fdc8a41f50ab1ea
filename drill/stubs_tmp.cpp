#include "drill/grade_record.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include "settings/cp932.h"
#include "settings/settings_state.h"
#include <QFile>
#include <QRandomGenerator>
#include <cmath>
#include "drill/numbers.h"
// Temporary stand-ins until the real core lands; enough for the number drills' tests.
namespace Module1 {
double PercentOf(std::int32_t v, std::int16_t p) { return std::floor(static_cast<double>(v * p) / 100.0); }
namespace {
DrawHook& Hook() { static DrawHook h; return h; }
QDate& TodayFix() { static QDate d; return d; }
}
void SetDrawHook(DrawHook h) { Hook() = std::move(h); }
float Rnd() { return Hook() ? Hook()() : static_cast<float>(QRandomGenerator::global()->generateDouble()); }
std::int32_t RandomBetween(std::int32_t min, std::int32_t max) {
    return static_cast<std::int32_t>(std::floor(static_cast<float>(max - min + 1) * Rnd() + static_cast<float>(min)));
}
void SetTodayForTesting(QDate d) { TodayFix() = d; }
QDate Today() { return TodayFix().isValid() ? TodayFix() : QDate::currentDate(); }
QString GradeDateText(QDate d) { return (d.isValid() ? d : Today()).toString(QStringLiteral("MM-dd-yyyy")); }
QString FixedWidth(const QString& t, int w) { return t.left(w).leftJustified(w, QLatin1Char(' ')); }
void StoreGradeDate(const QString& t) { GradeRecord.date = FixedWidth(t, kDateWidth); }
void StoreGradeTitle(const QString& t) { GradeRecord.title = FixedWidth(t, kTitleWidth); }
void StoreGradeScore(const QString& t) { GradeRecord.score = FixedWidth(t, kScoreWidth); }
bool AppendGradeRecord() {
    QFile f(AppDir + QStringLiteral("seiseki.txt"));
    if (!f.exists() || !f.open(QIODevice::Append)) return false;
    auto b = EncodeCp932(GradeRecord.date + GradeRecord.title + QLatin1Char('\t') + GradeRecord.score);
    return b && f.write(*b + "\r\n") > 0;
}
void ResetSheetState() {}
void ResetGradeState() { GradeRecord = {}; LastScore = 0; }
} // namespace Module1
namespace Module1 {
std::optional<std::int16_t> ToInt16(const QString& t) { bool ok; int v = t.toInt(&ok); if (!ok) return std::nullopt; return static_cast<std::int16_t>(v); }
} // namespace Module1
