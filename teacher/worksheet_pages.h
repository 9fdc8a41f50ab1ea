#pragma once
// Worksheets on paper: one A4 page per sheet with the set's title, lines for name and date and
// twenty problems, then the answer key, four sheets to a page.

#include "drill/print_sheets.h"

#include <QByteArray>
#include <optional>

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QString;

namespace Teacher {

inline constexpr int kKeysPerPage = 4;

// Paints every page on the device (a QPrinter or a QPdfWriter), set to A4 portrait first.
// False when the device could not be painted on.
bool PaintWorksheets(QPagedPaintDevice& device, const Module1::PrintJob& job);

// The job as a PDF, in memory; nullopt when it could not be painted.
std::optional<QByteArray> WorksheetsPdf(const Module1::PrintJob& job);

// The text cut at a whole character, with a mark, so that it fits width device pixels.
QString FitText(const QString& text, const QFont& font, QPaintDevice* device, int width);

} // namespace Teacher
