// One data folder as a class shares it, driven through the real screens: a child is told when
// the results are not being kept, a copy of the program sees the sets another copy saved, an
// edit made elsewhere is never written over unasked, and a drill keeps the set it was opened
// with whatever another screen sets afterwards. The other copy is a second process.

#include "app/all_screens.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include "editors/edited_file.h"
#include "screens/settings_menu.h"
#include "settings/data_folder.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/grade_notice.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"
#include "toolkit/widgets.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

using TestSupport::Click;
using TestSupport::Control;

// Appended straight to AppDir with no separator between them, so AppDir has to end in a slash.
const QString kRecord = QStringLiteral("seiseki.txt");

// Read afresh from disk on each call, so a copy taken before a step can be compared with the file
// after it. The bytes are raw: text looked for in them has to be put into CP932 first.
QByteArray Record() {
    return TestSupport::ReadBytes(Module1::AppDir + kRecord);
}

// While alive, no file of this process may grow: an append fails as on a full disk (EFBIG,
// with SIGXFSZ ignored), and the record stays as it is.
class FullDisk {
public:
    // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default.
    // The limit is the record's size at this moment: with 120 bytes in it, a write at offset 120
    // fails and adds nothing. The hard limit stays as it was, since without it the soft one could
    // not be raised again.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{static_cast<rlim_t>(Record().size()), saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // Undone in the reverse order: the limit is lifted while the signal is still ignored, so no
    // write can meet the limit with the default handler back in place.
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would lift the limit when it died, while the first object was still meant to hold it.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// The file as another copy of the program leaves it: the first section's first value changed,
// put in place by a process of its own, over the old bytes or by a rename.
void OtherCopyWrites(const QString& fileName, const QString& value, bool replaced = false) {
    // QVERIFY and QCOMPARE return only from this helper. A failure here marks the test as failed,
    // but the caller runs on.
    const QString path = Module1::AppDir + fileName;
    Module1::SectionArray sections;
    QVERIFY(Module1::LoadIniFile(sections, path) > 0);
    sections[0].values[0] = value;
    QTemporaryDir elsewhere;
    const QString staged = elsewhere.filePath(fileName);
    // The change is made on a copy in a folder apart, so this process never writes to the shared
    // file itself.
    QVERIFY(QFile::copy(path, staged));
    QCOMPARE(Module1::WriteIniSections(sections, staged), Module1::IniWriteResult::Ok);
    // cp fills the existing file again, which keeps its inode; mv puts a different file under the
    // same name. A check for changes has to notice both. The call waits for the process to finish,
    // so the new bytes are there when it returns.
    QCOMPARE(
        QProcess::execute(replaced ? QStringLiteral("mv") : QStringLiteral("cp"), {staged, path}),
        0);
}

void Answer(const QString& screen, const QString& box, int value) {
    TestSupport::Answer(Control<QLineEdit>(screen, box), QString::number(value));
}

// Sends what an input method sends when it commits: the whole text in one event. Kana and control
// characters reach the box this way without a key for each. sendEvent delivers at once, so the
// event may live on the stack.
void CommitText(QWidget* box, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// Empties the box with a real key press and then commits the new text, so the box sees a user's
// edit. setText would not do, as it does not emit textEdited.
void TypeTitle(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    CommitText(box, text);
}

// Opens the drill from its menu and plays it to its end; returns the drill's screen.
QString PlayToTheEnd(const QString& drill) {
    // Answers is read only after the click that opens the drill, so the values typed belong to the
    // sheet on screen. The card drill takes them one after another in the same box, number 10.
    if (drill == Toolkit::kCardScreen) {
        Toolkit::Show(QStringLiteral("たしざん"));
        Click(QStringLiteral("たしざん"), QStringLiteral("カードボタン"));
        for (std::size_t k = 0; k < Module1::Answers.size(); ++k) {
            Answer(drill, QStringLiteral("Text_ans(10)"), Module1::Answers[k]);
        }
    } else if (drill == Toolkit::kRelationWorksheetScreen) {
        // Unlike the cards, the worksheet has a box for each question, so answer k goes into box
        // k.
        Toolkit::Show(QStringLiteral("かんけい"));
        Click(QStringLiteral("かんけい"), QStringLiteral("プリントボタン"));
        for (std::size_t k = 0; k < Module1::Answers.size(); ++k) {
            Answer(drill, QStringLiteral("Text_ans(%1)").arg(k), Module1::Answers[k]);
        }
    } else {
        Toolkit::Show(Toolkit::kNumberMenu);
        // Index of the menu button that opens the drill. Any name not matched before this point
        // ends up at button 3, so a new drill needs a case of its own.
        const int button = drill == Toolkit::kCountingGame          ? 0
                           : drill == Toolkit::kHowManyButtonsLined ? 1
                                                                    : 3;
        Click(Toolkit::kNumberMenu, QStringLiteral("Command2(%1)").arg(button));
        // Only the typed drill is answered here. The counting game and the button drill are just
        // opened; their line is still expected in the record once the caller clicks the way out.
        if (drill == Toolkit::kHowManyTypedLined) {
            // Five wrong counts give each question up: ten questions later the drill is over.
            for (int tries = 0; tries < 50; ++tries) {
                // 99 has to be wrong for each question: a right count would end a question early,
                // and the 50 tries (10 questions of 5) would no longer fit.
                Answer(drill, QStringLiteral("Text_ans"), 99);
            }
        }
    }
    // Handing the name back lets a caller play the drill and click its way out in one expression.
    return drill;
}

} // namespace

// Each row of each test starts with a fresh data folder and freshly loaded settings, and ends with
// its screens unloaded. The settings and the current set are globals of Module1, so a test that
// changes them relies on init to load them again for the next.
class ClassFolder : public QObject {
    Q_OBJECT
    std::mt19937 random_{20261220};
    // Meant as 0 up to but not including 1, yet rounding in float can yield exactly 1; the draw
    // function turns that into 0.
    std::uniform_real_distribution<float> unit_{0.0f, 1.0f};
    std::unique_ptr<TestSupport::TestAppDir> dir_;

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        App::RegisterAllScreens();
        // The generator has a fixed seed, so tests run in the same order draw the same questions
        // each time. The lambda holds this, which is why cleanupTestCase takes it out again before
        // the object goes.
        Module1::SetDrawsForTesting([this] {
            const float r = unit_(random_);
            return r < 1.0f ? r : 0.0f;
        });
        Toolkit::SetSoundForTesting([](const QString&, const QString&) {});
    }
    void cleanupTestCase() {
        Module1::SetDrawsForTesting(nullptr);
        Toolkit::SetSoundForTesting(nullptr);
    }
    void init() {
        // The folder has to stand before the two loads, which fill the shared sections that the
        // tests compare with its files.
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
    }
    void cleanup() {
        // Screens go first, while the folder they may still use exists.
        Toolkit::UnloadAll();
        dir_.reset();
    }

    // Qt Test calls the _data function first and then the test once for each row, with init and
    // cleanup around every row.
    void aDrillWhoseLineIsLostSaysSo_data();
    void aDrillWhoseLineIsLostSaysSo();
    void startScreenSaysWhileGradesAreNotKept_data();
    void startScreenSaysWhileGradesAreNotKept();
    void menuOpenedLaterShowsSetsSavedElsewhere_data();
    void menuOpenedLaterShowsSetsSavedElsewhere();
    void startScreenShowsAMessageSavedElsewhere();
    void editorOpensOnWhatTheFileHoldsNow();
    void editMadeElsewhereIsNotOverwrittenUnasked_data();
    void editMadeElsewhereIsNotOverwrittenUnasked();
    void drillLogsTheSetItWasOpenedWith();
    void titlesReachTheRecordWithoutControlCharacters_data();
    void titlesReachTheRecordWithoutControlCharacters();
};

// The column back names the button that leaves the drill, which differs from screen to screen.
void ClassFolder::aDrillWhoseLineIsLostSaysSo_data() {
    QTest::addColumn<QString>("drill");
    QTest::addColumn<QString>("back");
    QTest::newRow("card drill") << Toolkit::kCardScreen << "Command1";
    QTest::newRow("relation worksheet") << Toolkit::kRelationWorksheetScreen << "Command1";
    QTest::newRow("counting game") << Toolkit::kCountingGame << "Command2";
    QTest::newRow("how-many buttons") << Toolkit::kHowManyButtonsLined << "Command2";
    QTest::newRow("how-many typed") << Toolkit::kHowManyTypedLined << "Command1";
}

// The same words at the end of every drill kind, and only when the line was lost.
void ClassFolder::aDrillWhoseLineIsLostSaysSo() {
    QFETCH(QString, drill);
    QFETCH(QString, back);
    TestSupport::MessageBoxRecorder boxes;
    TestSupport::SkippedPauses pauses;
    // Taken before the drill opens, so it serves both as the bytes that must survive the loss and
    // as the line count for the second drill.
    const QByteArray before = Record();
    {
        // The limit holds for every file this process writes, so it covers only the click that
        // leaves the drill. The block ends before the checks, which lifts it again.
        const QString screen = PlayToTheEnd(drill);
        QVERIFY(boxes.calls.empty());
        FullDisk full;
        Click(screen, back);
    }
    QCOMPARE(boxes.calls.size(), std::size_t{1});
    QCOMPARE(boxes.calls[0].text, Toolkit::kGradesNotKept);
    QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
    QCOMPARE(Record(), before);
    // Losing the line must not hold the child in the drill: the screen closes all the same.
    QVERIFY(Toolkit::Loaded(drill) == nullptr);
    // The record still opens, so only the lost line tells the teacher and the child.
    QVERIFY(!Toolkit::GradesKept());
    const auto* menu = qobject_cast<Screens::SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
    QVERIFY(menu->GradeRecordWarning()->isVisible());
    QVERIFY(menu->GradeRecordWarning()->text().startsWith(QStringLiteral("最後の成績を")));
    Toolkit::Unload(Toolkit::kSettingsMenu);

    // With room again the next drill's line lands, and nothing is said.
    Click(PlayToTheEnd(drill), back);
    // The recorder still holds the box from the lost line, so a count of one means that nothing
    // new was shown.
    QCOMPARE(boxes.calls.size(), std::size_t{1});
    // Lines are counted by their CR LF: if the record had 1 before, it must have 2 now. The lost
    // line is not made up for later.
    QCOMPARE(Record().count("\r\n"), before.count("\r\n") + 1);
    QVERIFY(Toolkit::GradesKept());
}

void ClassFolder::startScreenSaysWhileGradesAreNotKept_data() {
    QTest::addColumn<QString>("record");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder in its place") << "folder";
}

void ClassFolder::startScreenSaysWhileGradesAreNotKept() {
    QFETCH(QString, record);
    const QString path = Module1::AppDir + kRecord;
    QVERIFY(QFile::remove(path));
    // A folder under the record's name exists but cannot be opened for writing as a file, so a
    // mere test for existence would miss this case.
    if (record == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    }
    Toolkit::Screen* start = Toolkit::Show(Toolkit::kStartScreen);
    auto* body = Control<QPlainTextEdit>(start, QStringLiteral("Text1"));
    auto* notice = TestSupport::Find<QLabel>(start, QStringLiteral("Label5"));
    QVERIFY(notice != nullptr && notice->isVisible());
    QCOMPARE(notice->text(), Toolkit::kGradesNotKept);
    // The notice takes its room from the message: the text box must end above it, and the notice
    // must still lie inside the frame.
    QVERIFY(body->geometry().bottom() < notice->geometry().top());
    QVERIFY(notice->geometry().bottom() <=
            Control<QWidget>(start, QStringLiteral("Shape1(3)"))->geometry().bottom());

    // The teacher mends the folder while the child is in a menu; back at the start it is gone.
    Click(start, QStringLiteral("Command2(1)"));
    // In the "missing" row there is no folder to remove; rmdir then simply fails, and its result
    // is not looked at.
    QDir().rmdir(path);
    // An empty file is enough for the record to count as kept again.
    TestSupport::WriteBytes(path, {});
    Click(QStringLiteral("たしざん"), QStringLiteral("メニュー"));
    QVERIFY(start->isVisible());
    QVERIFY(notice->isHidden());
    // The overlap is wanted here: with the notice hidden, the text box has grown back over its
    // place.
    QVERIFY(body->geometry().bottom() > notice->geometry().top()); // the message has it all
}

void ClassFolder::menuOpenedLaterShowsSetsSavedElsewhere_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("change");
    QTest::newRow("arithmetic, rewritten") << "たしざん"
                                           << "tashizan.ini"
                                           << "in place";
    QTest::newRow("arithmetic, replaced") << "たしざん"
                                          << "tashizan.ini"
                                          << "replaced";
    QTest::newRow("number, replaced") << "かず"
                                      << "kazu.ini"
                                      << "replaced";
    QTest::newRow("arithmetic, unchanged") << "たしざん"
                                           << "tashizan.ini"
                                           << "none";
    QTest::newRow("number, unchanged") << "かず"
                                       << "kazu.ini"
                                       << "none";
}

void ClassFolder::menuOpenedLaterShowsSetsSavedElsewhere() {
    QFETCH(QString, menu);
    QFETCH(QString, file);
    QFETCH(QString, change);
    // The menu is opened and left once before the change, so it is the second Show that has to
    // pick up the new values.
    Toolkit::Show(menu);
    Click(menu, QStringLiteral("メニュー"));
    const QString shown = change == QLatin1String("none") ? QStringLiteral("メモリの　だい")
                                                          : QStringLiteral("あたらしい　だい");
    if (change == QLatin1String("none")) {
        // Memory unlike the file: a menu that reread an unchanged file would lose it.
        Module1::SectionArray& sections =
            file == QLatin1String("kazu.ini") ? Module1::KazuSections : Module1::TashizanSections;
        sections[0].values[0] = shown;
    } else {
        OtherCopyWrites(file, shown, change == QLatin1String("replaced"));
    }
    Toolkit::Show(menu);
    QCOMPARE(Control<QLabel>(menu, QStringLiteral("Label5(0)"))->text(), shown);
    // The number menu has no card button. For arithmetic the new title must also reach the drill
    // opened from the menu, not just the menu's label.
    if (menu != Toolkit::kNumberMenu) {
        Click(menu, QStringLiteral("カードボタン"));
        QCOMPARE(Control<QLabel>(Toolkit::kCardScreen, QStringLiteral("Label1"))->text(), shown);
    }
}

void ClassFolder::startScreenShowsAMessageSavedElsewhere() {
    Toolkit::Screen* start = Toolkit::Show(Toolkit::kStartScreen);
    auto* title = Control<QLabel>(start, QStringLiteral("Label9(0)"));
    // Kept so that the last check can prove the title really changed, rather than having held the
    // expected words from the start.
    const QString shipped = title->text();
    Click(start, QStringLiteral("Command2(0)"));
    OtherCopyWrites(QStringLiteral("msg.ini"), QStringLiteral("あしたは　えんそく"), true);
    Click(Toolkit::kNumberMenu, QStringLiteral("メニュー"));
    QCOMPARE(title->text(), QStringLiteral("あしたは　えんそく"));
    QVERIFY(shipped != title->text());
}

void ClassFolder::editorOpensOnWhatTheFileHoldsNow() {
    TestSupport::MessageBoxRecorder boxes;
    // init has already loaded the old values into memory, so the editor shows the new title only
    // if it reads the file again as it opens.
    OtherCopyWrites(QStringLiteral("kazu.ini"), QStringLiteral("ほかで　かいた"));
    Toolkit::Screen* editor = Toolkit::Show(Toolkit::kNumberEditor);
    QCOMPARE(Control<QLineEdit>(editor, QStringLiteral("Text1(0)"))->text(),
             QStringLiteral("ほかで　かいた"));
    // Nothing changed since it opened: saved without a question.
    Click(editor, QStringLiteral("Command3"));
    // Exactly one box, the notice that the set was saved; a question about changes made elsewhere
    // would have come before it and been counted.
    QCOMPARE(boxes.calls.size(), std::size_t{1});
    QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
    QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::OkOnly);
}

void ClassFolder::editMadeElsewhereIsNotOverwrittenUnasked_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("titleBox");
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("overwrite");
    // Four editors with two answers each give eight rows; the answer is added to the row's name to
    // keep the names apart.
    for (const bool overwrite : {false, true}) {
        const char* answer = overwrite ? ", はい" : ", いいえ";
        QTest::addRow("addition%s", answer) << QStringLiteral("たしざん設定") << "tashizan.ini"
                                            << "Text1(0)"
                                            << "Command3" << overwrite;
        QTest::addRow("subtraction%s", answer) << QStringLiteral("ひきざん設定") << "hikizan.ini"
                                               << "Text1(0)"
                                               << "Command1" << overwrite;
        QTest::addRow("number%s", answer) << Toolkit::kNumberEditor << "kazu.ini"
                                          << "Text1(0)"
                                          << "Command3" << overwrite;
        QTest::addRow("message%s", answer) << Toolkit::kMessageEditor << "msg.ini"
                                           << "Text2"
                                           << "Command1" << overwrite;
    }
}

void ClassFolder::editMadeElsewhereIsNotOverwrittenUnasked() {
    QFETCH(QString, screen);
    QFETCH(QString, file);
    QFETCH(QString, titleBox);
    QFETCH(QString, save);
    QFETCH(bool, overwrite);
    TestSupport::MessageBoxRecorder boxes;
    // The answer is queued before the save is clicked, because the question is asked and answered
    // within that click.
    boxes.answers.push_back(overwrite ? Toolkit::kMsgYes : Toolkit::kMsgNo);
    Toolkit::Screen* editor = Toolkit::Show(screen);
    auto* title = Control<QLineEdit>(editor, titleBox);
    // The order matters: the editor has already read the file when the other copy writes, so its
    // values are out of date by the time it saves.
    OtherCopyWrites(file, QStringLiteral("せんせいＢの　だい"));
    const QByteArray theirs = TestSupport::ReadBytes(Module1::AppDir + file);
    TypeTitle(title, QStringLiteral("せんせいＡの　だい"));
    Click(editor, save);

    QVERIFY(!boxes.calls.empty());
    QCOMPARE(boxes.calls[0].text, Editors::kChangedElsewhere);
    QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::InfoYesNo);
    Module1::SectionArray reread;
    Module1::LoadIniFile(reread, Module1::AppDir + file);
    if (overwrite) {
        QCOMPARE(reread[0].values[0], QStringLiteral("せんせいＡの　だい"));
        return;
    }
    // いいえ: nothing written, the other teacher's values on screen and for the drills.
    QCOMPARE(boxes.calls.size(), std::size_t{1});
    QCOMPARE(TestSupport::ReadBytes(Module1::AppDir + file), theirs);
    QCOMPARE(title->text(), QStringLiteral("せんせいＢの　だい"));
    // The shared sections that belong to the file under test; a file not named here falls through
    // to the addition sets.
    const Module1::SectionArray& live = file == QLatin1String("msg.ini")    ? Module1::MsgSections
                                        : file == QLatin1String("kazu.ini") ? Module1::KazuSections
                                        : file == QLatin1String("hikizan.ini")
                                            ? Module1::HikizanSections
                                            : Module1::TashizanSections;
    QCOMPARE(live[0].values[0], QStringLiteral("せんせいＢの　だい"));
    QCOMPARE(Toolkit::Loaded(screen), editor);
    // Saved again, nothing has changed since the reload: no question this time.
    Click(editor, save);
    if (file == QLatin1String("msg.ini")) {
        QCOMPARE(boxes.calls.size(), std::size_t{1}); // the message editor saves silently
    } else {
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[1].title, QStringLiteral("設定保存"));
    }
    Module1::LoadIniFile(reread, Module1::AppDir + file);
    QCOMPARE(reread[0].values[0], QStringLiteral("せんせいＢの　だい"));
}

void ClassFolder::drillLogsTheSetItWasOpenedWith() {
    TestSupport::MessageBoxRecorder boxes;
    Toolkit::Show(QStringLiteral("たしざん"));
    Click(QStringLiteral("たしざん"), QStringLiteral("Command2(2)"));
    // The button's index is one below the set's: Command2(2) goes with SetTitles[3]. The title is
    // kept now because the entry is changed further down.
    const QString title = Module1::SetTitles[3];
    Click(QStringLiteral("たしざん"), QStringLiteral("カードボタン"));
    // Built before the shared variables are changed; the loop below types its answers from here.
    const Module1::Sheet sheet{Module1::OperandA,     Module1::OperandB,   Module1::Answers,
                               Module1::OperatorMark, Module1::EqualsMark, 0};
    // Another screen sets the shared set variables while the drill runs.
    Module1::CurrentSet = 1;
    Module1::SetTitles[3] = QStringLiteral("ちがう　だい");
    // Set 1, now the current one, becomes multiplication. A drill that looked up its set again on
    // leaving would go back to かけざん, which the checks at the end rule out, and would log another
    // title.
    Module1::SetParams[Module1::kRowKind][1] = Module1::kKindMultiplication;
    for (std::size_t k = 0; k < sheet.answers.size(); ++k) {
        Answer(Toolkit::kCardScreen, QStringLiteral("Text_ans(10)"), sheet.answers[k]);
    }
    Click(Toolkit::kCardScreen, QStringLiteral("Command1"));
    // The record holds the title brought to a fixed width of 25 and in CP932, so the expected text
    // is put through both steps.
    QVERIFY(Record().contains(TestSupport::Cp932(Module1::FixedWidth(title, 25))));
    QVERIFY(Toolkit::Loaded(QStringLiteral("たしざん"))->isVisible());
    QVERIFY(Toolkit::Loaded(QStringLiteral("かけざん")) == nullptr);
    QVERIFY(boxes.calls.empty());
}

void ClassFolder::titlesReachTheRecordWithoutControlCharacters_data() {
    QTest::addColumn<bool>("typed"); // into the editor, else found in the file
    QTest::newRow("typed into the editor") << true;
    QTest::newRow("found in the file") << false;
}

void ClassFolder::titlesReachTheRecordWithoutControlCharacters() {
    QFETCH(bool, typed);
    TestSupport::MessageBoxRecorder boxes;
    // The length is given because the NUL inside would otherwise end the string. The 8 units are
    // four kana, three control characters and the literal's own closing NUL, so the title also
    // ends in a NUL.
    const QString dirty = QString::fromUtf16(u"あ\u0000い\tう\u001bえ", 8);
    if (typed) {
        Toolkit::Screen* editor = Toolkit::Show(QStringLiteral("たしざん設定"));
        auto* title = Control<QLineEdit>(editor, QStringLiteral("Text1(0)"));
        TypeTitle(title, dirty);
        Click(editor, QStringLiteral("Command3"));
        QCOMPARE(title->text(), QStringLiteral("あいうえ"));
        Module1::SectionArray reread;
        Module1::LoadIniFile(reread, Module1::AppDir + QStringLiteral("tashizan.ini"));
        QCOMPARE(reread[0].values[0], QStringLiteral("あいうえ"));
        Click(editor, QStringLiteral("Command2"));
    } else {
        // Only memory is changed, as though the file had held this title. The menu does not read
        // an unchanged file again, so the value stays until it is shown.
        Module1::TashizanSections[0].values[0] = dirty;
    }
    Toolkit::Show(QStringLiteral("たしざん"));
    QCOMPARE(Control<QLabel>(QStringLiteral("たしざん"), QStringLiteral("Label5(0)"))->text(),
             QStringLiteral("あいうえ"));
    Click(PlayToTheEnd(Toolkit::kCardScreen), QStringLiteral("Command1"));
    // The record ends in a line break, so split leaves an empty last piece. With 2 breaks there
    // are 3 pieces, and index 1 is the last full line.
    const QByteArray line = Record().split('\n').at(Record().count('\n') - 1);
    QVERIFY(line.contains(TestSupport::Cp932(QStringLiteral("あいうえ"))));
    // The one tab is the record's own; a tab let through from the title would make it two.
    QCOMPARE(line.count('\t'), 1);
    QVERIFY(!line.contains('\0') && !line.contains('\x1b'));
}

// The screens are widgets, so this needs the QApplication that QTEST_MAIN creates; the guiless
// main would not do.
QTEST_MAIN(ClassFolder)
#include "test_class_folder.moc"
