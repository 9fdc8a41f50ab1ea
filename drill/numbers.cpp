#include "drill/numbers.h"

#include <cmath>
#include <limits>

namespace Module1 {

namespace {

// Blanks around a number: the ASCII space and tab, and the ideographic space that a Japanese
// input method types for the space bar.
bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000);
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A decimal number read from text[pos]: optional sign, digits, optional '.' and digits, with at
// least one digit in all. Full-width digits are not digits here.
struct Decimal {
    bool negative = false;
    QString whole;    // digits before the point
    QString fraction; // digits after the point
    qsizetype end = 0;
    bool found = false;
};

qsizetype SkipBlanks(const QString& text, qsizetype pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

qsizetype ScanDigits(const QString& text, qsizetype pos, QString& digits) {
    while (pos < text.size() && IsAsciiDigit(text[pos])) {
        digits.append(text[pos++]);
    }
    return pos;
}

Decimal ScanDecimal(const QString& text, qsizetype pos, bool allowSign) {
    Decimal d;
    if (allowSign && pos < text.size() &&
        (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) {
        d.negative = text[pos] == QLatin1Char('-');
        ++pos;
    }
    pos = ScanDigits(text, pos, d.whole);
    if (pos < text.size() && text[pos] == QLatin1Char('.')) {
        const qsizetype afterPoint = ScanDigits(text, pos + 1, d.fraction);
        // A point belongs to the number only when a digit stands on one side of it.
        if (!d.whole.isEmpty() || !d.fraction.isEmpty()) {
            pos = afterPoint;
        }
    }
    d.found = !d.whole.isEmpty() || !d.fraction.isEmpty();
    d.end = pos;
    return d;
}

double ToDouble(const Decimal& d) {
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += d.whole.isEmpty() ? QStringLiteral("0") : d.whole;
    if (!d.fraction.isEmpty()) {
        text += QLatin1Char('.') + d.fraction;
    }
    // QString::toDouble reads the C locale, whatever the desktop's regional settings.
    return text.toDouble();
}

} // namespace

std::optional<std::int16_t> ToInt16(const QString& text) {
    const Decimal d = ScanDecimal(text, SkipBlanks(text, 0), true);
    if (!d.found || SkipBlanks(text, d.end) != text.size()) {
        return std::nullopt;
    }
    // Rounded on the digits themselves, so that a long fraction such as 0.50000000000000001
    // is not first rounded to a binary 0.5.
    qint64 magnitude = 0;
    for (QChar c : d.whole) {
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > 40000) {
            return std::nullopt;
        }
    }
    if (!d.fraction.isEmpty()) {
        const int first = d.fraction[0].unicode() - u'0';
        bool beyondHalf = false;
        for (qsizetype i = 1; i < d.fraction.size(); ++i) {
            beyondHalf = beyondHalf || d.fraction[i] != QLatin1Char('0');
        }
        if (first > 5 || (first == 5 && (beyondHalf || magnitude % 2 == 1))) {
            ++magnitude;
        }
    }
    const qint64 value = d.negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

double LeadingNumber(const QString& text) {
    const Decimal d = ScanDecimal(text, SkipBlanks(text, 0), true);
    return d.found ? ToDouble(d) : 0.0;
}

bool HasLeadingNumber(const QString& text) {
    return ScanDecimal(text, SkipBlanks(text, 0), true).found;
}

std::optional<double> AnswerNumber(const QString& text) {
    if (text.isEmpty() || !IsAsciiDigit(text[0])) {
        return std::nullopt;
    }
    // "7." and "7.50" read as numbers (7 and 7.5); a second point, a group separator or an
    // exponent does not.
    const Decimal d = ScanDecimal(text, 0, false);
    if (SkipBlanks(text, d.end) != text.size()) {
        return std::nullopt;
    }
    return ToDouble(d);
}

double PercentOf(std::int32_t value, std::int16_t percent) {
    // 64 bits hold every product of these operands exactly, where 32 bits could overflow.
    const std::int64_t product = std::int64_t{value} * percent;
    return std::floor(static_cast<double>(product) / 100.0);
}

} // namespace Module1
