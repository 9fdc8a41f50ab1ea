#pragma once
// Worksheets on paper: one A4 page per sheet with the set's title, lines for name and date and
// twenty problems, then the answer key, four sheets to a page.

#include "drill/print_sheets.h"

class QPagedPaintDevice;
class QString;

namespace Teacher {

inline constexpr int kKeysPerPage = 4;

// Pages the job takes: its sheets, then the key.
int WorksheetPageCount(const Worksheets::PrintJob& job);

// Paints every page on the device (a QPrinter or a QPdfWriter), set to A4 portrait first.
// False when the device could not be painted on.
bool PaintWorksheets(QPagedPaintDevice& device, const Worksheets::PrintJob& job);

// Writes the job as a PDF file.
bool SaveWorksheetsPdf(const QString& path, const Worksheets::PrintJob& job);

} // namespace Teacher
