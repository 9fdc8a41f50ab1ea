#include "records/squares_line.h"

#include "records/grade_record.h"

#include <algorithm>

namespace Module1 {

namespace {

constexpr QStringView kRightUnit = u"こ";
constexpr QStringView kSecondsUnit = u"秒";
constexpr QChar kTitleSpace = u'\u3000';

// ASCII digits only, without a sign or a blank: nullopt for anything else.
std::optional<int> PlainNumber(QStringView digits, int mostDigits) {
    if (digits.isEmpty() || digits.size() > mostDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

const SquareSize* FindSquareSize(int side) {
    for (const SquareSize& size : kSquareSizes) {
        if (size.side == side) {
            return &size;
        }
    }
    return nullptr;
}

QString SquaresTitle(const SquareSize& size, const DrillKind& kind) {
    return size.name.toString() + kTitleSpace + kind.name.toString();
}

std::optional<SquaresTitleParts> ReadSquaresTitle(QStringView title) {
    for (const SquareSize& size : kSquareSizes) {
        if (!title.startsWith(size.name) || title.size() <= size.name.size() ||
            title[size.name.size()] != kTitleSpace) {
            continue;
        }
        const QStringView kindName = title.sliced(size.name.size() + 1);
        for (const DrillKind& kind : kDrillKinds) {
            if (kind.squares && kind.name == kindName) {
                return SquaresTitleParts{&size, &kind};
            }
        }
    }
    return std::nullopt;
}

QString SquaresResultText(int right, int seconds) {
    QString text = QString::number(std::max(0, right));
    text += kRightUnit;
    text += QString::number(std::clamp(seconds, 0, kMaxSquaresSeconds));
    // The number right and the time matter more than the unit when the field is full.
    if (text.size() < kScoreWidth) {
        text += kSecondsUnit;
    }
    return text;
}

std::optional<SquaresResult> ReadSquaresResult(QStringView text) {
    const qsizetype unit = text.indexOf(kRightUnit);
    if (unit <= 0) {
        return std::nullopt;
    }
    QStringView time = text.sliced(unit + 1);
    if (time.endsWith(kSecondsUnit)) {
        time.chop(1);
    }
    const std::optional<int> right = PlainNumber(text.first(unit), 3);
    const std::optional<int> seconds = PlainNumber(time, 4);
    if (!right || !seconds) {
        return std::nullopt;
    }
    return SquaresResult{*right, *seconds};
}

QString ClockText(int seconds) {
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool CountsForBest(int right, const SquareSize& size) {
    return right * 10 >= size.Cells() * 9;
}

} // namespace Module1
