#include "teacher/teacher_output.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace Teacher {

namespace {
std::function<QString(const QString&)>& Chooser() {
    static std::function<QString(const QString&)> chooser;
    return chooser;
}
} // namespace

QString ChooseSaveFile(QWidget* parent, const QString& suggested, const QString& filter) {
    if (Chooser()) {
        return Chooser()(suggested);
    }
    return QFileDialog::getSaveFileName(parent, QStringLiteral("ほぞんする"),
                                        QDir::home().filePath(suggested), filter);
}

void SetSaveFileChooser(std::function<QString(const QString& suggested)> chooser) {
    Chooser() = std::move(chooser);
}

void OpenPrintPreview(QWidget* parent, const QString& title, std::function<void(QPrinter*)> paint) {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(title);
    auto* dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, std::move(paint));
    dialog->open();
}

} // namespace Teacher
