#pragma once
// A made-up year of a class's grade record for the desk's benchmarks: twelve titles, scores,
// counts and how-many results in the drills' own line formats.

#include "files/cp932.h"
#include "records/grade_record.h"

#include <QDate>
#include <QFile>
#include <QString>

namespace Bench {

inline constexpr int kFixtureTitles = 12;

// Line i of the record (without its line end), linesPerDay of them a day from 1 April 2025.
inline QString FixtureGradeLine(int i, int linesPerDay) {
    const QDate date = QDate(2025, 4, 1).addDays(i / linesPerDay);
    const QString title = QStringLiteral("たしざん　%1").arg(i % kFixtureTitles);
    const QString head = Module1::FixedWidth(Module1::GradeDateText(date), Module1::kDateWidth) +
                         Module1::FixedWidth(title, Module1::kTitleWidth) + u'\t';
    switch (i % 10) {
    case 7:
        return head + QStringLiteral("8しょう 2ぱい （かぞえ間違えた数字は 3 5　）");
    case 8:
        return head + Module1::FixedWidth(QStringLiteral("%1かい").arg(i % 30), 8);
    default:
        return head + Module1::FixedWidth(QStringLiteral("%1てん").arg(100 - 2 * (i % 20)), 8);
    }
}

// The first lines of that record at path, in code page 932 with CR LF; the bytes written, 0 when
// the file could not be made.
inline qint64 WriteFixtureRecord(const QString& path, int lines, int linesPerDay) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += FixtureGradeLine(i, linesPerDay) + QStringLiteral("\r\n");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return 0;
    }
    return file.write(Module1::EncodeCp932(text).value_or(QByteArray()));
}

} // namespace Bench
