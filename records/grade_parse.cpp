#include "records/grade_parse.h"

#include "records/grade_record.h"
#include "records/grade_store.h"
#include "records/squares_line.h"

#include <QDate>
#include <QString>

namespace Module1 {

namespace {

constexpr int kTabAt = Module1::kDateWidth + Module1::kTitleWidth;
constexpr int kDateLength = 10;
const QString kErrorTail =
    QStringLiteral("」 で、問題作成エラーが発生しました。設定を確認してください");

// mm-dd-yyyy, digits only, a real calendar day.
QDate ReadDate(QStringView text) {
    if (text.size() != kDateLength || text[2] != u'-' || text[5] != u'-') {
        return {};
    }
    // ASCII digits only: toInt alone would take full-width ones too.
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (text[i] < u'0' || text[i] > u'9') {
            return {};
        }
    }
    return QDate(text.mid(6, 4).toInt(), text.mid(0, 2).toInt(), text.mid(3, 2).toInt());
}

// A number followed by its unit ("90てん"); nullopt for anything else.
std::optional<int> NumberWithUnit(QStringView text, QStringView unit) {
    if (!text.endsWith(unit)) {
        return std::nullopt;
    }
    const QStringView digits = text.chopped(unit.size());
    bool ok = false;
    const int value = digits.toInt(&ok);
    const bool plain = !digits.isEmpty() && !digits.startsWith(u'+') && !digits.contains(u' ');
    return ok && plain ? std::optional<int>(value) : std::nullopt;
}

// The leading "3しょう 2ぱい" of a how-many text.
void ReadTally(QStringView text, GradeLine::Fields& line) {
    const qsizetype wins = text.indexOf(u"しょう");
    const qsizetype losses = text.indexOf(u"ぱい");
    if (wins <= 0 || losses <= wins) {
        return;
    }
    bool okWins = false;
    bool okLosses = false;
    const int w = text.left(wins).toInt(&okWins);
    const int l = text.mid(wins + 3, losses - wins - 3).trimmed().toInt(&okLosses);
    if (okWins && okLosses) {
        line.value = w;
        line.extra = l;
    }
}

std::optional<GradeLine> ParseDrillLine(QStringView line) {
    const QDate date = ParseGradeDate(line.left(Module1::kDateWidth));
    if (!date.isValid()) {
        return std::nullopt;
    }
    GradeLine::Fields fields;
    fields.title = InternGradeText(line.mid(Module1::kDateWidth, Module1::kTitleWidth).trimmed());
    const QStringView result = line.mid(kTabAt + 1).trimmed();
    fields.result = InternGradeText(result);
    if (const auto score = NumberWithUnit(result, u"てん")) {
        fields.kind = LineKind::Score;
        fields.value = *score;
    } else if (const auto count = NumberWithUnit(result, u"かい")) {
        fields.kind = LineKind::Count;
        fields.value = *count;
    } else if (const auto squares = ReadSquaresResult(result)) {
        fields.kind = LineKind::Squares;
        fields.value = squares->seconds;
        fields.extra = squares->right;
    } else {
        fields.kind = LineKind::Text;
        ReadTally(result, fields);
    }
    GradeLine out;
    out.SetDate(date);
    out.SetFields(fields);
    return out;
}

std::optional<GradeLine> ParseErrorLine(QStringView line) {
    const QDate date = ReadDate(line.left(kDateLength));
    if (!date.isValid() || line.mid(kDateLength, 3) != u"   " || !line.endsWith(kErrorTail)) {
        return std::nullopt;
    }
    const QStringView rest = line.mid(kDateLength + 3).chopped(kErrorTail.size());
    const qsizetype space = rest.indexOf(u' ');
    const qsizetype open = rest.indexOf(u" 「");
    if (space <= 0 || open <= space) {
        return std::nullopt;
    }
    bool ok = false;
    const int set = rest.mid(space + 1, open - space - 1).toInt(&ok);
    GradeLine out;
    if (!ok || !out.SetKindName(rest.left(space))) {
        return std::nullopt;
    }
    GradeLine::Fields fields = out.AllFields();
    fields.kind = LineKind::GenerationError;
    fields.extra = set;
    fields.title = InternGradeText(rest.mid(open + 2).trimmed());
    fields.result = InternGradeText(u"問題作成エラー");
    out.SetDate(date);
    out.SetFields(fields);
    return out;
}

} // namespace

QDate ParseGradeDate(QStringView field) {
    return ReadDate(field.trimmed());
}

std::optional<GradeLine> ParseGradeLine(QStringView line) {
    if (line.size() > kTabAt && line[kTabAt] == u'\t') {
        return ParseDrillLine(line);
    }
    return ParseErrorLine(line);
}

void ParseGradeText(QStringView text, GradeLines& into) {
    ForEachLine(text, [&into](QStringView line) {
        if (auto parsed = ParseGradeLine(line)) {
            into.lines.push_back(std::move(*parsed));
        } else {
            ++into.unreadable;
        }
    });
}

} // namespace Module1
