// The manual pages, the English one and its Japanese twin, against what they describe: every
// option, variable and exit status of --help, and every file of the README's table of files,
// which in turn must name every file that the program's sources spell out.

#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

namespace {

const QString kSource = QStringLiteral(SANSU_SOURCE_DIR "/");

struct Page {
    const char* file;
    const char* filesHeading;
    const char* exitHeading;
    const char* helpOption; // -h and --help as the page's source joins them
};
constexpr Page kPages[] = {
    {"packaging/sansu.6", ".SH FILES", ".SH EXIT STATUS", "-h \", \" --help"},
    {"packaging/sansu.ja.6", ".SH ファイル", ".SH 終了ステータス", "-h \"、\" --help"}};

// The page's source as its words read: dashes unescaped, fonts left out.
QString PageText(const char* file) {
    QString text = QString::fromUtf8(TestSupport::ReadBytes(kSource + QLatin1String(file)));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return text;
}

// From the heading to the next section.
QString Section(const QString& text, const QString& heading) {
    const qsizetype start = text.indexOf(heading + QLatin1Char('\n'));
    if (start < 0) {
        return {};
    }
    const qsizetype end = text.indexOf(QStringLiteral("\n.SH "), start + heading.size());
    return text.mid(start, end < 0 ? -1 : end - start);
}

// Every name in backticks in the first column of the README's table of files.
QStringList TableOfFiles() {
    const QStringList lines =
        QString::fromUtf8(TestSupport::ReadBytes(kSource + QStringLiteral("README.md")))
            .split(QLatin1Char('\n'));
    QStringList names;
    const qsizetype head = lines.indexOf(QStringLiteral("| File | Holds |"));
    if (head < 0) {
        return names;
    }
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    for (qsizetype i = head + 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        const QString first = lines[i].section(QLatin1Char('|'), 1, 1);
        for (const QRegularExpressionMatch& m : quoted.globalMatch(first)) {
            names << m.captured(1);
        }
    }
    return names;
}

// A line of C++ without its comment (a "//" outside a string literal).
QString WithoutComment(const QString& line) {
    bool quoted = false;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == QLatin1Char('\\') && quoted) {
            ++i;
        } else if (line[i] == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && line[i] == QLatin1Char('/') && line[i + 1] == QLatin1Char('/')) {
            return line.left(i);
        }
    }
    return line;
}

// The file names the program's sources spell out: a literal that is a name or an ending
// ("kotae.csv", "-kotae.csv", ".idou"), and each folder a constant names, with its slash.
QStringList FileNamesOfTheSources() {
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\]*)\""));
    static const QRegularExpression fileName(
        QStringLiteral("^([\\w.-]*\\.(ini|txt|csv)|\\.[a-z][a-z-]*)$"));
    static const QRegularExpression folder(
        QStringLiteral("\\bk\\w*Folder\\s*=\\s*QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList names;
    static const QStringList kNotTheProgramsFolders{QStringLiteral("tests"),
                                                    QStringLiteral("bench"), QStringLiteral("fuzz"),
                                                    QStringLiteral("tools")};
    const QStringList folders = QDir(kSource).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& top : folders) {
        if (kNotTheProgramsFolders.contains(top) || top.startsWith(QLatin1String("build"))) {
            continue;
        }
        QDirIterator it(kSource + top, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QStringList lines =
                QString::fromUtf8(TestSupport::ReadBytes(path)).split(QLatin1Char('\n'));
            for (const QString& whole : lines) {
                const QString line = WithoutComment(whole);
                for (const QRegularExpressionMatch& m : literal.globalMatch(line)) {
                    if (fileName.match(m.captured(1)).hasMatch()) {
                        names << m.captured(1);
                    }
                }
                for (const QRegularExpressionMatch& m : folder.globalMatch(line)) {
                    names << m.captured(1) + QLatin1Char('/');
                }
            }
        }
    }
    names.removeDuplicates();
    return names;
}

} // namespace

class TestManualPage : public QObject {
    Q_OBJECT

private slots:
    // --help and both pages name every option, variable and exit status alike.
    void helpAndPagesNameTheSame_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("said"); // as the page's source spells it, dashes unescaped
        for (const Page& page : kPages) {
            for (const char* name :
                 {"--data-dir DIR", "--data-dir=DIR", "-h, --help", "--version", "SANSU_DATA_DIR",
                  "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
                  "QT_SCALE_FACTOR", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                  "~/.local/share/sansu"}) {
                QString said = QString::fromLatin1(name);
                said.replace(QStringLiteral("--data-dir DIR"), QStringLiteral("--data-dir \" DIR"))
                    .replace(QStringLiteral("--data-dir=DIR"), QStringLiteral("--data-dir= DIR"))
                    .replace(QStringLiteral("-h, --help"), QString::fromUtf8(page.helpOption));
                QTest::addRow("%s: %s", page.file, name)
                    << QString::fromLatin1(page.file) << QString::fromLatin1(name) << said;
            }
            const QString heading = QString::fromUtf8(page.exitHeading);
            QTest::addRow("%s: exit statuses", page.file)
                << QString::fromLatin1(page.file) << "Exit status:\n  0  "
                << heading + QStringLiteral("\n.TP\n.B 0");
            QTest::addRow("%s: status 1", page.file) << QString::fromLatin1(page.file) << "\n  1  "
                                                     << ".TP\n.B 1";
            QTest::addRow("%s: status 2", page.file) << QString::fromLatin1(page.file) << "\n  2  "
                                                     << ".TP\n.B 2";
        }
    }
    void helpAndPagesNameTheSame() {
        QFETCH(QString, page);
        QFETCH(QString, help);
        QFETCH(QString, said);
        QProcess program;
        program.start(QStringLiteral(SANSU_PROGRAM), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        QVERIFY2(out.contains(help), qPrintable(out));
        QString source = QString::fromUtf8(TestSupport::ReadBytes(kSource + page));
        source.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        QVERIFY2(source.contains(said), qPrintable(said));
    }

    // The pages' FILES name every file and folder of the README's table.
    void pagesNameEveryFileOfTheTable_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("name");
        const QStringList names = TableOfFiles();
        // The table is found and read whole: its first rows and its last.
        for (const char* known : {"msg.ini", "seiseki.txt", "seiseki/NN-kotae.csv"}) {
            QVERIFY2(names.contains(QLatin1String(known)), qPrintable(names.join(u' ')));
        }
        for (const Page& page : kPages) {
            for (const QString& name : names) {
                QTest::addRow("%s: %s", page.file, qPrintable(name))
                    << QString::fromLatin1(page.file) << QString::fromUtf8(page.filesHeading)
                    << name;
            }
        }
    }
    void pagesNameEveryFileOfTheTable() {
        QFETCH(QString, page);
        QFETCH(QString, heading);
        QFETCH(QString, name);
        const QString files = Section(PageText(qPrintable(page)), heading);
        QVERIFY2(!files.isEmpty(), qPrintable(heading));
        QVERIFY2(files.contains(name), qPrintable(name));
    }

    // Every file name the sources spell out is in the table (as itself, or inside a name there,
    // as an ending is), so that a new file cannot go without its line in the README and the pages.
    void theTableNamesEveryFileOfTheSources() {
        // Names the program spells that are no file of its own.
        const QStringList notFiles{
            // The endings of the shipped pictures and sounds, inside pictures/ and sound/.
            QStringLiteral(".png"), QStringLiteral(".argb"), QStringLiteral(".wav"),
            // What a save dialog offers; the teacher chooses the file.
            QStringLiteral("seiseki.csv"), QStringLiteral("kurasu.csv"),
            // An earlier version's temporary name, which a start only removes.
            QStringLiteral(".part")};
        const QStringList table = TableOfFiles();
        const QStringList spelt = FileNamesOfTheSources();
        QVERIFY2(spelt.contains(QStringLiteral("kotae.csv")) &&
                     spelt.contains(QStringLiteral("moto/")),
                 qPrintable(spelt.join(u' ')));
        QStringList missing;
        for (const QString& name : spelt) {
            if (notFiles.contains(name)) {
                continue;
            }
            const bool named = std::any_of(table.begin(), table.end(),
                                           [&](const QString& row) { return row.contains(name); });
            if (!named) {
                missing << name;
            }
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not in the README's table of files: ") +
                            missing.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestManualPage)
#include "test_manual_page.moc"
