#pragma once
// Shared by the teacher's desk tests: a screen opened from the settings menu, its controls by
// name, the checks every screen must pass, and what poppler reads from a PDF.

#include "screens/screens.h"
#include "screens/settings_menu.h"
#include "support/ui_support.h"
#include "teacher/teacher_screens.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QTest>
#include <sys/mount.h>

namespace TestSupport {

// The program's style and the screens the desk tests walk through.
inline void PrepareDeskScreens() {
    UseProgramStyle();
    Screens::RegisterTeacherScreens();
    Teacher::RegisterTeacherDeskScreens();
}

// Until the screen's reading of the records has ended: the desk reads on a thread of its own and
// shows a record read in a moment at once, so a loaded machine may take longer.
template <class T> void WaitForReading(T* screen) {
    if constexpr (requires { screen->Reading(); }) {
        QTRY_VERIFY_WITH_TIMEOUT(!screen->Reading(), 20000);
    }
}

// Presses desk button `index` (0 せいせき, 1 プリント) of a fresh settings menu.
template <class T> T* OpenFromSettingsMenu(int index, const QString& screen) {
    Toolkit::Show(Toolkit::kSettingsMenu);
    auto* menu = Toolkit::LoadedAs<Screens::SettingsMenu>(Toolkit::kSettingsMenu);
    QTest::mouseClick(menu->DeskButton(index), Qt::LeftButton);
    T* opened = Toolkit::LoadedAs<T>(screen);
    if (opened != nullptr) {
        WaitForReading(opened);
    }
    return opened;
}

template <class T> T* Control(QWidget* screen, const char* name) {
    return screen->findChild<T*>(QString::fromLatin1(name));
}

// Inside the screen's free area, and every control that takes the focus named for a screen
// reader (the parts inside a combo box, spin box or table belong to it).
inline void ExpectFitsAndNamed(QWidget* screen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen->width() <= available.width());
    QVERIFY(screen->height() <= available.height());
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        QWidget* owner = w->parentWidget();
        const bool inner = qobject_cast<QAbstractSpinBox*>(owner) != nullptr ||
                           qobject_cast<QComboBox*>(owner) != nullptr ||
                           qobject_cast<QAbstractScrollArea*>(owner) != nullptr;
        if (w->focusPolicy() != Qt::NoFocus && w->isVisible() && !inner) {
            QVERIFY2(!w->accessibleName().isEmpty(), w->metaObject()->className());
        }
    }
}

inline QString RunTool(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPageCount(const QString& path) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// poppler gives the ideographic space as a plain one.
inline QString AsPdfText(QString text) {
    return text.replace(QChar(0x3000), QLatin1Char(' '));
}

// -raw keeps the strings in the order they were drawn.
inline QString PdfPageText(const QString& path, int page) {
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

// A tiny file system of its own (root only), filled to the last byte but for one small file,
// so that any export into it runs out of room.
class FullDisk {
public:
    FullDisk() {
        path_ = dir_.path() + QStringLiteral("/disk");
        QDir().mkdir(path_);
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted_) {
            return;
        }
        QFile old(File(QStringLiteral("old.txt")));
        if (old.open(QIODevice::WriteOnly)) {
            old.write("the file as it was\n");
        }
        QFile filler(File(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(512, 'x');
            while (filler.write(block) == block.size()) {
            }
            while (filler.write("x", 1) == 1) {
            }
        }
    }
    ~FullDisk() {
        if (mounted_) {
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }
    QString File(const QString& name) const { return path_ + u'/' + name; }
    QStringList Entries() const {
        return QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
};

#define SKIP_WITHOUT_FULL_DISK(disk)                                                               \
    if (!(disk).Mounted())                                                                         \
    QSKIP("needs root to mount a small tmpfs")

} // namespace TestSupport
