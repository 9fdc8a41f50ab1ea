#pragma once
// The grade report on paper: the heading, the date range and the print date, the chart, the
// figures per title and every drill shown, the tables' headers on every page they run onto and
// a page number at the foot of each page.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QRect;

namespace Teacher {

struct ReportTable {
    QStringList headers;
    std::vector<double> columns; // left edge of each column, as a share of the width
    int rows = 0;
    std::function<QStringList(int row)> row;
};

struct ReportContent {
    QString heading;
    QString range;                                      // 期間 …
    QString printed;                                    // 印刷日 …
    std::function<void(QPainter&, const QRect&)> chart; // empty when the report has none
    std::vector<ReportTable> tables;
};

// Pages the report takes on A4 portrait.
int ReportPageCount(const ReportContent& content);

// Paints it on the device, set to A4 portrait first; false when the device cannot be painted.
bool PaintReport(QPagedPaintDevice& device, const ReportContent& content);

} // namespace Teacher
