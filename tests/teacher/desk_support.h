#pragma once
// Shared by the teacher's desk tests: records written as drills write them, a screen opened from
// the settings menu, its controls by name, the checks every screen must pass, and what poppler
// reads from a PDF.

#include "screens/screens.h"
#include "screens/settings_menu.h"
#include "settings/class_list.h"
#include "support/test_support.h"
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

// A line as a drill appends it: the date and title widened to their fields, a TAB, the result.
inline QString Line(const char* date, const QString& title, const QString& result) {
    return QString::fromLatin1(date).leftJustified(15) + title.leftJustified(25) + u'\t' +
           result.leftJustified(8);
}

inline void WriteCp932(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).path());
    WriteBytes(path, Cp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// The child's own record in that data folder.
inline void WriteChild(const QString& folder, int number, const QStringList& lines) {
    WriteCp932(QDir(folder).filePath(Module1::ChildRecordFileName(number)), lines);
}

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

// A class of 35, twenty days of drills each over six titles, the counting game and a how-many
// drill; the grade record holds the first child's lines.
inline void WriteClassOf35(const QString& folder) {
    const QStringList titles{QStringLiteral("たしざん　５まで"),
                             QStringLiteral("くりあがりの　ある　たしざん"),
                             QStringLiteral("ひきざん　１０まで"),
                             QStringLiteral("くりさがりの　ある　ひきざん"),
                             QStringLiteral("いくつと　いくつ（２０まで）"),
                             QStringLiteral("２の　だん")};
    const QStringList families{"あおき", "いとう", "うえだ",   "えんどう", "おおた", "かとう",
                               "きむら", "くどう", "こばやし", "さとう",   "しみず", "すずき"};
    const QStringList given{"はると", "ゆい", "そうた", "めい", "ひなた", "さくら", "ゆうと"};
    QStringList list{QStringLiteral("[名簿]")};
    QStringList record;
    for (int n = 1; n <= 35; ++n) {
        list << QStringLiteral("%1=%2　%3")
                    .arg(n)
                    .arg(families[(n - 1) % families.size()], given[(n - 1) % given.size()]);
        QStringList lines;
        for (int day = 1; day <= 20; ++day) {
            const QByteArray date =
                QStringLiteral("10-%1-2026").arg(day, 2, 10, QLatin1Char('0')).toLatin1();
            lines << Line(date.constData(), titles[(n + day) % titles.size()],
                          QStringLiteral("%1てん").arg(40 + (n * 7 + day * 13) % 61));
            if (day % 5 == 0) {
                const int wins = (n * 3 + day) % 6;
                lines << Line(date.constData(), QStringLiteral("かぞえよう"),
                              QStringLiteral("%1かい").arg(3 + (n * 5 + day) % 15))
                      << Line(date.constData(), QStringLiteral("いくつ　ドリル　らんだむ"),
                              QStringLiteral("%1しょう %2ぱい （かぞえ間違えた数字は 3 5　）")
                                  .arg(wins)
                                  .arg(5 - wins));
            }
        }
        WriteChild(folder, n, lines);
        if (n == 1) {
            record = lines;
        }
    }
    WriteCp932(folder + Module1::kClassListFile, list);
    WriteCp932(folder + QStringLiteral("seiseki.txt"), record);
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
