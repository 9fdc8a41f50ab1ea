#pragma once
// Where the teacher's screens put paper and files: the save dialog and the print preview, with
// a seam so that tests choose the file and see the preview without blocking.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace Teacher {

// The file the teacher chose to save to; empty when cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& suggested, const QString& filter);
// Tests answer the save dialog with this; an empty chooser restores the real dialog.
void SetSaveFileChooser(std::function<QString(const QString& suggested)> chooser);

// Opens the print preview (window-modal, without blocking); paint draws the pages on the
// printer the dialog hands it. The dialog deletes itself when closed.
void OpenPrintPreview(QWidget* parent, const QString& title, std::function<void(QPrinter*)> paint);

// Replaces the file at path by bytes in one step: on any failure (a full disk, a folder that
// cannot be written) the old file, or none, stays, and the error box names the file.
bool SaveWholeFile(const QString& path, const QByteArray& bytes);

// Asks where to save (suggested, filter), then makes the bytes and saves them whole; a file
// that could not be made (nullopt) is reported like one that could not be written.
void SaveAs(QWidget* parent, const QString& suggested, const QString& filter,
            const std::function<std::optional<QByteArray>()>& make);

// A CSV file's bytes: UTF-8 behind a byte order mark, which tells spreadsheets the encoding.
QByteArray CsvFileBytes(const QString& csv);

// A PDF painted in memory by paint, at 300 dpi; nullopt when paint failed.
std::optional<QByteArray> PdfInMemory(const QString& title,
                                      const std::function<bool(QPagedPaintDevice&)>& paint);

} // namespace Teacher
