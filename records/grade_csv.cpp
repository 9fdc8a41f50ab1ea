#include "records/grade_csv.h"

namespace Module1 {

QString IsoDate(QDate date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {
// Spreadsheets take a cell that starts with one of these for a formula; a leading apostrophe
// keeps it a text.
bool LooksLikeFormula(const QString& text) {
    return !text.isEmpty() &&
           (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@' ||
            text[0] == u'\t' || text[0] == u'\r' || text[0] == u'＝' || text[0] == u'＋' ||
            text[0] == u'－' || text[0] == u'＠');
}

QString CsvField(const QString& text) {
    const QString cell = LooksLikeFormula(text) ? u'\'' + text : text;
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r')) {
        return cell;
    }
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The value of a score or count line and of a tally; empty for a line without one.
QString ValueCell(const GradeLine& line) {
    const bool has = line.Kind() == LineKind::Score || line.Kind() == LineKind::Count ||
                     line.Kind() == LineKind::Squares ||
                     (line.Kind() == LineKind::Text && line.Losses() >= 0);
    return has ? QString::number(line.Value()) : QString();
}

QString LossesCell(const GradeLine& line) {
    return line.Kind() == LineKind::Text && line.Losses() >= 0 ? QString::number(line.Losses())
                                                               : QString();
}
} // namespace

QString CsvText(const std::vector<const GradeLine*>& lines,
                const std::function<QString(const GradeLine&)>& kindOf) {
    QString csv = QStringLiteral("日付,種類,タイトル,結果,数値,ぱい\r\n");
    for (const GradeLine* line : lines) {
        csv += IsoDate(line->Date()) + u',' + CsvField(kindOf(*line)) + u',' +
               CsvField(line->Title()) + u',' + CsvField(line->Result()) + u',' + ValueCell(*line) +
               u',' + LossesCell(*line) + QStringLiteral("\r\n");
    }
    return csv;
}

QString CsvRow(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields) {
        quoted << CsvField(field);
    }
    return quoted.join(u',') + QStringLiteral("\r\n");
}

} // namespace Module1
