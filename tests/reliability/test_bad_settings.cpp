// Damaged settings files, one at a time: the program starts from its folder, and a child and a
// teacher go through every menu, drill and editor. Whatever the damage, the program stays up,
// every message it shows says something, and no file changes unless the teacher saved it: the
// settings files keep their bytes, and the grade record only grows.
//
// The test program is its own program folder, as the program is: each row lays out the files
// beside it and starts the start screen.

#include "app/all_screens.h"
#include "drill/module1.h"
#include "drill/random_source.h"
#include "number/counting_game.h"
#include "number/howmany_buttons.h"
#include "number/howmany_typed.h"
#include "number/number_menu.h"
#include "screens/settings_menu.h"
#include "screens/start_screen.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/play_wave.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <random>
#include <sys/stat.h>

namespace {

using TestSupport::Click;
using TestSupport::Control;
using TestSupport::Settle;

// Lays out six settings files beside the test program with one of them damaged, then clicks
// through the screens and compares the files afterwards. The data slot makes the damaged bytes,
// mostly from the shipped ones; the test slot writes them, opens the start screen and runs the
// three ThroughThe walks. Each walk starts with a click on the start screen, so the one before
// must have closed its menus. The editors come last because their saves can replace the damaged
// file, and the names they put in saved are left out of the byte comparison.
const QStringList kSettingsFiles{"msg.ini",     "kazu.ini",   "tashizan.ini",
                                 "hikizan.ini", "kankei.ini", "kakezan.ini"};
const QString kGrades = QStringLiteral("seiseki.txt");
const QStringList kMenus{"たしざん", "ひきざん", "かんけい", "かけざん"};
// The settings menu's editor buttons and the file each saves; the message editor is left
// without saving.
const QList<QPair<int, QString>> kEditors{{0, "tashizan.ini"},
                                          {1, "hikizan.ini"},
                                          {2, "kankei.ini"},
                                          {3, "kakezan.ini"},
                                          {6, "kazu.ini"}};

QString Folder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QByteArray Shipped(const QString& name) {
    return TestSupport::ReadBytes(QStringLiteral(SANSU_SOURCE_DIR "/data/") + name);
}

// Copies whole lines up to the header that would be section keep + 1. A file with no such header
// comes back with one more newline at its end, since the piece after the last split gets one too.
QByteArray Sections(const QByteArray& file, int keep) {
    QByteArray out;
    int seen = 0;
    for (const QByteArray& line : file.split('\n')) {
        if (line.startsWith('[') && ++seen > keep) {
            break;
        }
        out += line + '\n';
    }
    return out;
}

QByteArray EntriesPerSection(const QByteArray& file, int keep) {
    QByteArray out;
    int entries = 0;
    for (const QByteArray& line : file.split('\n')) {
        if (line.startsWith('[')) {
            // Each header starts the count again, so keep holds for every section separately;
            // lines without "=" are copied and not counted.
            entries = 0;
        } else if (line.contains('=') && ++entries > keep) {
            continue;
        }
        out += line + '\n';
    }
    return out;
}

// Every value after "=" replaced by what the damage gives it.
template <class F> QByteArray Values(const QByteArray& file, F value) {
    QByteArray out;
    // Numbers the entries through the whole file, not per section, so value can single out the
    // first entry or cycle through a list.
    int n = 0;
    for (QByteArray line : file.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0) {
            // The cut takes the old value with its carriage return, which the split at the newline
            // had left in the line, so a new one is added.
            line = line.left(eq + 1) + value(n++) + '\r';
        }
        out += line + '\n';
    }
    // The split gives one piece more than there are newlines and the loop ends each with one:
    // "a\nb\n" becomes "a\nb\n\n", and the chop takes the extra one off.
    return out.chopped(1);
}

QByteArray Junk() {
    std::mt19937 random(932);
    QByteArray junk(4096, '\0');
    for (char& c : junk) {
        c = static_cast<char>(random() & 0xFF);
    }
    return junk;
}

// The screen that is showing, other than the start screen.
QString Showing() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* s = qobject_cast<Toolkit::Screen*>(w);
        if (s != nullptr && s->isVisible() && s->ScreenName() != Toolkit::kStartScreen) {
            return s->ScreenName();
        }
    }
    // Empty means no screen but the start screen is visible, which the walks use to check that a
    // menu was left.
    return {};
}

// Types into the first answer box the drill has and presses Enter, as a child who tries.
void TryAnAnswer(const QString& drill) {
    for (const QString& name :
         {QStringLiteral("Text_ans(10)"), QStringLiteral("Text_ans(0)"), QStringLiteral("Text1")}) {
        if (auto* box = Toolkit::Loaded(drill)->findChild<QLineEdit*>(name)) {
            QTest::keyClicks(box, QStringLiteral("3"));
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
    }
}

} // namespace

// The random engine is seeded once and runs on through the rows, so a row run alone can draw other
// numbers than in a full run.
class BadSettings : public QObject {
    Q_OBJECT
    std::mt19937 random_{20261220};
    std::uniform_real_distribution<float> unit_{0.0f, 1.0f};

    // A failed check in a walk returns from that walk alone by default, and the test slot goes on
    // with the next.
    void ThroughTheArithmeticMenus();
    void ThroughTheNumberDrills();
    // Fills saved instead of returning a list, because the QtTest checks expand to a bare return
    // and need a void method.
    void ThroughTheEditors(QStringList& saved);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void damagedFile_programStaysUpAndWritesOnlyWhatIsSaved_data();
    void damagedFile_programStaysUpAndWritesOnlyWhatIsSaved();
};

void BadSettings::initTestCase() {
    TestSupport::UseProgramStyle();
    App::RegisterAllScreens();
    Module1::SetDrawsForTesting([this] {
        const float r = unit_(random_);
        // Rounding can make the float distribution yield 1.0 itself, which is turned into 0 so
        // that a draw stays below 1.
        return r < 1.0f ? r : 0.0f;
    });
    Toolkit::SetSoundForTesting([](const QString&, const QString&) {});
}

void BadSettings::cleanupTestCase() {
    Toolkit::UnloadAll();
    Module1::SetDrawsForTesting(nullptr);
    Toolkit::SetSoundForTesting(nullptr);
    for (const QString& name : kSettingsFiles + QStringList{kGrades}) {
        QFile::remove(Folder() + name);
    }
}

void BadSettings::damagedFile_programStaysUpAndWritesOnlyWhatIsSaved_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("fifo"); // a FIFO in the file's place, which nobody ever writes to
    for (const QString& file : kSettingsFiles) {
        const QByteArray shipped = Shipped(file);
        // Nine calls for each of the six files make 54 rows. bytes is what the test writes in the
        // file's place, before missing takes the file away again.
        const auto row = [&](const char* damage, const QByteArray& bytes, bool missing = false,
                             bool fifo = false) {
            QTest::addRow("%s %s", qPrintable(file), damage) << file << bytes << missing << fifo;
        };
        row("missing", {}, true);
        // missing is set as well, since mkfifo fails while a file of that name exists.
        row("FIFO", {}, true, true);
        row("empty", {});
        row("binary junk", Junk());
        row("invalid code page 932",
            Values(shipped, [](int) { return QByteArray("\x81\x7f\xff\xa0"); }));
        row("one section", Sections(shipped, 1));
        row("two entries per section", EntriesPerSection(shipped, 2));
        // The list is used in turn: entry 0 gets "99999", entry 4 nothing and entry 8 "99999"
        // again.
        row("numbers out of range", Values(shipped, [](int n) {
                const char* bad[] = {"99999", "-40000", "abc", "1e9", "", "32768", "0", "-1"};
                return QByteArray(bad[n % 8]);
            }));
        row("huge line", Values(shipped, [](int n) {
                return n == 0 ? QByteArray(200000, 'x') : QByteArray("5");
            }));
    }
}

void BadSettings::damagedFile_programStaysUpAndWritesOnlyWhatIsSaved() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, missing);
    QFETCH(bool, fifo);

    // All rows run in one process, so screens and state of the row before go first.
    Toolkit::UnloadAll();
    Module1::ResetModule1();
    QMap<QString, QByteArray> before;
    for (const QString& name : kSettingsFiles) {
        before[name] = name == file ? bytes : Shipped(name);
        TestSupport::WriteBytes(Folder() + name, before[name]);
    }
    if (missing) {
        QFile::remove(Folder() + file);
    }
    if (fifo) {
        QCOMPARE(mkfifo(QFile::encodeName(Folder() + file).constData(), 0666), 0);
    }
    // Starts empty, so every line found at the end comes from this row.
    TestSupport::WriteBytes(Folder() + kGrades, {});

    TestSupport::MessageBoxRecorder boxes;
    TestSupport::SkippedPauses pauses;
    QVERIFY(App::ShowStartScreen() != nullptr);
    Settle();
    ThroughTheArithmeticMenus();
    ThroughTheNumberDrills();
    QStringList saved;
    ThroughTheEditors(saved);

    QVERIFY(Toolkit::Loaded(Toolkit::kStartScreen)->isVisible());
    QCOMPARE(Showing(), QString());
    for (const Toolkit::MessageBoxCall& call : boxes.calls) {
        QVERIFY2(!call.text.trimmed().isEmpty(), "a message box said nothing");
    }
    // The type is looked up and the file not opened: reading a FIFO without a writer would block.
    // It is then removed, or the next row's write to that name would meet it.
    if (fifo) {
        struct stat st {};
        QVERIFY(lstat(QFile::encodeName(Folder() + file).constData(), &st) == 0 &&
                S_ISFIFO(st.st_mode));
        QFile::remove(Folder() + file);
    }
    for (const QString& name : kSettingsFiles) {
        if (saved.contains(name) || (fifo && name == file)) {
            continue;
        }
        const bool exists = QFile::exists(Folder() + name);
        // Exactly the file that was taken away must be absent, so exists has to differ from that
        // condition for each name.
        QVERIFY2(exists != (missing && name == file), qPrintable(name + " appeared or went"));
        if (exists) {
            QVERIFY2(TestSupport::ReadBytes(Folder() + name) == before[name],
                     qPrintable(name + " changed without a save"));
        }
    }
    // The grade record is only ever appended to; its lines end as the program writes them.
    const QByteArray grades = TestSupport::ReadBytes(Folder() + kGrades);
    QVERIFY(grades.isEmpty() || grades.endsWith("\r\n"));
    qInfo("%zu messages shown, %lld grade lines, saved by the editors: %s", boxes.calls.size(),
          static_cast<long long>(grades.count("\r\n")), qPrintable(saved.join(QLatin1Char(' '))));
}

void BadSettings::ThroughTheArithmeticMenus() {
    for (int m = 0; m < kMenus.size(); ++m) {
        Click(Toolkit::kStartScreen, QStringLiteral("Command2(%1)").arg(m + 1));
        QCOMPARE(Showing(), kMenus[m]);
        for (int set = 0; set < 5; ++set) {
            for (const QString& drillButton :
                 {QStringLiteral("カードボタン"), QStringLiteral("プリントボタン")}) {
                Click(kMenus[m], QStringLiteral("Command2(%1)").arg(set));
                Click(kMenus[m], drillButton);
                const QString drill = Showing();
                // A set too damaged for a drill can leave the menu showing; then there is nothing
                // to answer or leave.
                if (drill != kMenus[m]) {
                    TryAnAnswer(drill);
                    Click(drill, QStringLiteral("Command1"));
                }
                QCOMPARE(Showing(), kMenus[m]);
            }
        }
        Click(kMenus[m], QStringLiteral("メニュー"));
        QCOMPARE(Showing(), QString());
    }
}

void BadSettings::ThroughTheNumberDrills() {
    const QStringList drills{Toolkit::kCountingGame, Toolkit::kHowManyButtonsLined,
                             Toolkit::kHowManyButtonsRandom, Toolkit::kHowManyTypedLined,
                             Toolkit::kHowManyTypedRandom};
    for (int k = 0; k < drills.size(); ++k) {
        Click(Toolkit::kStartScreen, QStringLiteral("Command2(0)"));
        QCOMPARE(Showing(), Toolkit::kNumberMenu);
        Click(Toolkit::kNumberMenu, QStringLiteral("Command2(%1)").arg(k));
        QCOMPARE(Showing(), drills[k]);
        TryAnAnswer(drills[k]);
        // Drills 3 and 4 are the typed ones, which are left by Command1 and the others by
        // Command2.
        const bool typed = k >= 3;
        Click(drills[k], typed ? QStringLiteral("Command1") : QStringLiteral("Command2"));
        QCOMPARE(Showing(), Toolkit::kNumberMenu);
        Click(Toolkit::kNumberMenu, QStringLiteral("メニュー"));
    }
}

// Opens every editor and leaves it the only way there is, by saving; an editor that refuses
// what it was given stays open with its message, and the teacher's road ends there. Adds the
// files the teacher saved to saved.
void BadSettings::ThroughTheEditors(QStringList& saved) {
    Click(Toolkit::kStartScreen, QStringLiteral("Command1"));
    for (const auto& [index, file] : kEditors) {
        QCOMPARE(Showing(), Toolkit::kSettingsMenu);
        Click(Toolkit::kSettingsMenu, QStringLiteral("Command1(%1)").arg(index));
        const QString editor = Showing();
        QVERIFY(!editor.isEmpty() && editor != Toolkit::kSettingsMenu);
        // Noted before the click, so a file whose editor refuses to save is left out of the byte
        // comparison too.
        saved << file;
        Click(editor, QStringLiteral("Command2"));
        if (Showing() == editor) {
            Toolkit::Unload(editor);
            Settle();
            Toolkit::Show(Toolkit::kSettingsMenu);
            Settle();
        }
    }
    // The message editor is left without a save, so msg.ini must keep its bytes; button 5 then
    // closes the settings menu.
    Click(Toolkit::kSettingsMenu, QStringLiteral("Command1(4)"));
    Click(Showing(), QStringLiteral("Command2"));
    QCOMPARE(Showing(), Toolkit::kSettingsMenu);
    Click(Toolkit::kSettingsMenu, QStringLiteral("Command1(5)"));
}

QTEST_MAIN(BadSettings)
#include "test_bad_settings.moc"
