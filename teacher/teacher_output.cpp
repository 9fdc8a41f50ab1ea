#include "teacher/teacher_output.h"

#include "files/whole_file.h"
#include "teacher/desk_controls.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace Teacher {

namespace {
// Wide enough for the whole toolbar where the screen allows, so that its last button, print,
// is never hidden behind the overflow mark; on a narrower screen print comes first.
void FitPreviewToolbar(QPrintPreviewDialog* dialog) {
    auto* toolbar = dialog->findChild<QToolBar*>();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (toolbar == nullptr || screen == nullptr) {
        return;
    }
    const QSize room = screen->availableGeometry().size() - QSize(20, 40);
    const int needed = toolbar->sizeHint().width() + 24;
    dialog->resize(std::min(room.width(), std::max(needed, dialog->width())),
                   std::min(room.height(), std::max(dialog->height(), room.height() * 9 / 10)));
    if (needed > room.width() && !toolbar->actions().isEmpty()) {
        QAction* print = toolbar->actions().constLast();
        toolbar->removeAction(print);
        toolbar->insertAction(toolbar->actions().constFirst(), print);
    }
}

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
    dialog->setAccessibleName(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    FitPreviewToolbar(dialog);
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, std::move(paint));
    dialog->open();
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes) {
    struct stat old {};
    // A file already there keeps its mode; a link or anything else is replaced by the file.
    const bool keep =
        ::lstat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
    if (Module1::ReplaceFile(path, bytes, keep ? &old : nullptr) != Module1::ReplaceResult::Ok) {
        ReportNotSaved(path);
        return false;
    }
    return true;
}

void SaveAs(QWidget* parent, const QString& suggested, const QString& filter,
            const std::function<std::optional<QByteArray>()>& make) {
    const QString path = ChooseSaveFile(parent, suggested, filter);
    if (path.isEmpty()) {
        return;
    }
    const std::optional<QByteArray> bytes = make();
    if (!bytes) {
        ReportNotSaved(path);
        return;
    }
    SaveWholeFile(path, *bytes);
}

QByteArray CsvFileBytes(const QString& csv) {
    return QByteArrayLiteral("\xEF\xBB\xBF") + csv.toUtf8();
}

std::optional<QByteArray> PdfInMemory(const QString& title,
                                      const std::function<bool(QPagedPaintDevice&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("さんすうドリル"));
        writer.setTitle(title);
        if (!paint(writer)) {
            return std::nullopt;
        }
    }
    return buffer.data();
}

} // namespace Teacher
