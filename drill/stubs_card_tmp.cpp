// Temporary stand-ins until the core lands; removed when main is merged.
#include "drill/answer_rule.h"
#include "drill/grade_record.h"
#include "drill/sheet.h"
#include "settings/settings_state.h"

#include <QRegularExpression>

namespace Module1 {
Judgement DrillProgress::Judge(const QString& text, double answer) {
    if (IsFinished()) {
        return Judgement::Finished;
    }
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]*)? *$"));
    if (!number.match(text).hasMatch()) {
        return Judgement::NotANumber;
    }
    const auto k = static_cast<std::size_t>(current_);
    if (text.trimmed().toDouble() == answer) {
        ++current_;
        return Judgement::Right;
    }
    if (++misses_[k] < kTries) {
        return Judgement::Wrong;
    }
    ++current_;
    return Judgement::GaveUp;
}
std::int16_t DrillProgress::Score() const {
    int s = 100;
    for (auto m : misses_) {
        s -= 2 * m;
    }
    return static_cast<std::int16_t>(s);
}
} // namespace Module1

#include "drill/random_source.h"
#include "settings/cp932.h"

#include <QFile>
#include <cmath>

namespace Module1 {
namespace {
DrawHook& Hook() {
    static DrawHook hook;
    return hook;
}
QDate& FixedDay() {
    static QDate day;
    return day;
}
bool Append(const QString& line) {
    QFile f(AppDir + QStringLiteral("seiseki.txt"));
    if (!f.exists() || !f.open(QIODevice::Append)) {
        return false;
    }
    f.write(*EncodeCp932(line + QStringLiteral("\r\n")));
    return true;
}
} // namespace
void SetDrawHook(DrawHook hook) {
    Hook() = std::move(hook);
}
float Rnd() {
    return Hook() ? Hook()() : 0.5f;
}
std::int32_t RandomBetween(std::int32_t min, std::int32_t max) {
    return static_cast<std::int32_t>(
        std::floor(static_cast<float>(max - min + 1) * Rnd() + static_cast<float>(min)));
}
void SetTodayForTesting(QDate date) {
    FixedDay() = date;
}
QDate Today() {
    return FixedDay().isValid() ? FixedDay() : QDate::currentDate();
}
QString GradeDateText(QDate date) {
    return (date.isValid() ? date : Today()).toString(QStringLiteral("MM-dd-yyyy"));
}
QString FixedWidth(const QString& text, int width) {
    return text.leftJustified(width, u' ', true);
}
bool LogScore() {
    return Append(FixedWidth(GradeDateText(), kDateWidth) +
                  FixedWidth(SetTitles[static_cast<std::size_t>(CurrentSet)], kTitleWidth) +
                  QStringLiteral("\t") +
                  FixedWidth(QString::number(LastScore) + QStringLiteral("てん"), kScoreWidth));
}
bool LogGenerationError() {
    const auto set = static_cast<std::size_t>(CurrentSet);
    return Append(GradeDateText() + QStringLiteral("   ") + KindName(SetParams[0][set]) +
                  QStringLiteral(" ") + QString::number(set) + QStringLiteral(" 「") +
                  SetTitles[set] +
                  QStringLiteral("」 で、問題作成エラーが発生しました。設定を確認してください"));
}
bool MakeSheetForColumn(std::int16_t kindCode, int column) {
    const auto c = static_cast<std::size_t>(column);
    auto v = [&](int row) { return SetParams[static_cast<std::size_t>(row)][c]; };
    int rejections = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        int x = 0, y = 0, r = 0;
        for (;;) {
            x = RandomBetween(v(2), v(1));
            y = RandomBetween(v(4), v(3));
            r = kindCode == 1 ? x + y : kindCode == 4 ? x * y : x - y;
            if (v(5) >= r && r >= v(6)) {
                GenError = 0;
                break;
            }
            if (++rejections > 10000) {
                GenError = 1;
                break;
            }
        }
        const bool swap = (kindCode == 1 || kindCode == 4) && v(7) == 1 && i % 2 == 0;
        OperandA[i] = static_cast<std::int16_t>(swap ? y : x);
        OperandB[i] = static_cast<std::int16_t>(swap ? x : y);
        Answers[i] = static_cast<std::int16_t>(r);
    }
    const char16_t* ops[] = {u"+", u"-", u"／", u"×"};
    OperatorMark = QString::fromUtf16(ops[kindCode - 1]);
    EqualsMark = kindCode == 3 ? QStringLiteral("＼") : QStringLiteral("=");
    return true;
}
} // namespace Module1
