#pragma once
// Where the teacher's screens put paper and files: the save dialog and the print preview, with
// a seam so that tests choose the file and see the preview without blocking.

#include <QString>
#include <functional>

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

} // namespace Teacher
