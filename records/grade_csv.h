#pragma once
// Grade lines as CSV for a spreadsheet, and the date as a spreadsheet reads it.

#include "records/grade_line.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Module1 {

// "2003-10-26": the date as a spreadsheet and a sort read it.
QString IsoDate(QDate date);

// A header row and one row per line: date, kind, title, result, and the value and the losses as
// plain numbers for a spreadsheet's sums; fields quoted where needed, a text a spreadsheet would
// take for a formula kept as text, CR LF between rows. kindOf gives the kind column of each line.
QString CsvText(const std::vector<const GradeLine*>& lines,
                const std::function<QString(const GradeLine&)>& kindOf);

// One CSV row of any fields, quoted as CsvText quotes them, with its CR LF.
QString CsvRow(const QStringList& fields);

} // namespace Module1
