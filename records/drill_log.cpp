#include "records/drill_log.h"

#include "records/grade_record.h"
#include "records/squares_line.h"
#include "settings/title_text.h"

namespace Module1 {

namespace {

bool lastLineLost = false;

bool Kept(bool appended) {
    lastLineLost = !appended;
    return appended;
}

void StoreDateAndTitle(const QString& title) {
    StoreGradeDate(GradeDateText());
    StoreGradeTitle(WithoutControlCharacters(title));
}

} // namespace

bool LogScoreAs(const QString& title) {
    StoreDateAndTitle(title);
    StoreGradeScore(QString::number(LastScore) + QStringLiteral("てん"));
    return Kept(AppendGradeRecord());
}

bool LogCountAs(const QString& title, int count) {
    StoreDateAndTitle(title);
    StoreGradeScore(QString::number(count) + QStringLiteral("かい"));
    return Kept(AppendGradeRecord());
}

bool LogSquaresAs(const QString& title, int right, int seconds) {
    StoreDateAndTitle(title);
    StoreGradeScore(SquaresResultText(right, seconds));
    return Kept(AppendGradeRecord());
}

bool LogTextAs(const QString& title, const QString& text) {
    StoreDateAndTitle(title);
    return Kept(AppendGradeText(text));
}

bool LastDrillLineLost() {
    return lastLineLost;
}

void ForgetLostDrillLine() {
    lastLineLost = false;
}

} // namespace Module1
