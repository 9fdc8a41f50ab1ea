// The four arithmetic problem-set editors as the teacher meets them: what they show, the order of
// their checks, their exact messages and what lands in the settings files.

#include "drill/sheet.h"
#include "editors/arithmetic_editor.h"

#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher_support.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using Editors::ArithmeticEditor;
using TestSupport::Cp932;
using TestSupport::ReadBytes;
using TestSupport::SetLine;

namespace {

// Puts each arithmetic editor through real clicks and typing, then compares three results: the
// message boxes, the bytes of the settings file and the generator's shared tables in Module1. The
// fixture gives a test its own folder with the settings loaded. A test opens a screen by name,
// fills boxes with FillSet or TypeInto, and presses one of the two buttons. A recorder has to
// exist before the press, because the boxes are read from its calls afterwards. File contents are
// compared in code page 932, so an edit is checked down to its line ends.
const QString kMinMax = QStringLiteral("問題設定エラー(Min > Max)です。 設定を確認してください");

// Finds the family whose editorName equals the screen's name and joins its file name straight onto
// AppDir, so AppDir has to end in a separator. AppDir is read at the call, which keeps the path in
// step with the current test's folder. A screen outside the table gives an empty string.
QString FileOf(const QString& screen) {
    for (const auto& f : Editors::kArithmeticFamilies) {
        if (f.kind->editorName == screen) {
            return Module1::AppDir + f.kind->fileName.toString();
        }
    }
    return {};
}

// Title, Xmax, Xmin, Ymax, Ymin, XYmax, XYmin in box order.
using SetTexts = std::array<QString, 7>;

// set counts from 1 while i runs from 0 to 6 through the boxes in the order of SetTexts. TypeInto
// empties each box first, so nothing shipped remains in these seven; the swap box is left as it
// was. Tests that need a single odd value overwrite that box afterwards.
void FillSet(ArithmeticEditor* editor, int set, const SetTexts& texts) {
    for (int i = 0; i < 7; ++i) {
        TestSupport::TypeInto(editor->Box(set, i), texts[static_cast<std::size_t>(i)]);
    }
}

// Both ranges are in order, so the Min > Max check lets this set through and the refusal has to
// come from the generator. With X and Y between 1 and 5, a sum reaches at most 10 and a product at
// most 25, never the 100 to 200 asked for here.
const SetTexts kContradiction{QStringLiteral("むり"), QStringLiteral("5"), QStringLiteral("1"),
                              QStringLiteral("5"),    QStringLiteral("1"), QStringLiteral("200"),
                              QStringLiteral("100")};

} // namespace

// A slot with a matching _data slot runs once per row, and init and cleanup surround each of those
// runs. Rows therefore never see each other's files or open screens, though SetParams and similar
// globals live on in the process between them.
class ArithmeticEditorTest : public QObject {
    Q_OBJECT
    ArithmeticEditor* Open(const QString& screen) {
        return qobject_cast<ArithmeticEditor*>(Toolkit::Show(screen));
    }
    // The click is delivered before mouseClick returns, and the tests read boxes, files and loaded
    // screens straight after it without waiting.
    void Press(ArithmeticEditor* editor, bool returning) {
        QTest::mouseClick(returning ? editor->ReturnButton() : editor->SaveButton(),
                          Qt::LeftButton);
    }

private Q_SLOTS:
    // Registration is done once for the whole run. It includes a bare screen under the settings
    // menu's name, which gives the return button somewhere to go without the real menu.
    void initTestCase() { TestSupport::EditorFixture::RegisterScreens(); }
    void init() { fixture_.Fresh(); }
    // Clear unloads the screens before it drops the folder, so no editor is still open when its
    // settings files disappear.
    void cleanup() { fixture_.Clear(); }

    // swap is true just for addition and multiplication, the two kinds whose operands can trade
    // places without changing the result. The names of the controls are part of what is checked,
    // since other code can find a control by them.
    void screenShowsItsKind_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("operatorLabel");
        QTest::addColumn<bool>("swap");
        QTest::addColumn<QString>("saveButton");
        QTest::addColumn<QString>("returnCaption");
        QTest::newRow("addition") << "たしざん設定"
                                  << "たしざん問題設定画面"
                                  << "たしざん　問題設定画面"
                                  << "＋" << true << "Command3"
                                  << "保存してもどる";
        // Subtraction differs from the other three: its save button is Command1, its heading lacks
        // 画面, and its return button reads もどる alone. That button still checks and saves, as the
        // next test's subtraction row shows.
        QTest::newRow("subtraction") << "ひきざん設定"
                                     << "ひきざん問題設定画面"
                                     << "ひきざん　問題設定"
                                     << "－" << false << "Command1"
                                     << "もどる";
        QTest::newRow("relation") << "かんけい設定"
                                  << "かんけい問題設定画面"
                                  << "かんけい　問題設定画面"
                                  << "－" << false << "Command3"
                                  << "保存してもどる";
        QTest::newRow("multiplication") << "かけざん設定"
                                        << "かけざん問題設定画面"
                                        << "かけざん　問題設定画面"
                                        << "×" << true << "Command3"
                                        << "保存してもどる";
    }
    void screenShowsItsKind() {
        QFETCH(QString, screen);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QFETCH(QString, operatorLabel);
        QFETCH(bool, swap);
        QFETCH(QString, saveButton);
        QFETCH(QString, returnCaption);
        ArithmeticEditor* editor = Open(screen);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->windowTitle(), caption);
        QCOMPARE(editor->findChild<QLabel*>("Label7")->text(), heading);
        QCOMPARE(editor->findChild<QLabel*>("Label3(11)")->text(), operatorLabel);
        // Checks both directions at once: the swap box must exist where swap is true and must be
        // absent elsewhere.
        QCOMPARE(editor->findChild<QCheckBox*>("Check1") != nullptr, swap);
        QCOMPARE(editor->SaveButton()->objectName(), saveButton);
        QCOMPARE(editor->SaveButton()->text(), QStringLiteral("設定の保存"));
        QCOMPARE(editor->ReturnButton()->objectName(), QStringLiteral("Command2"));
        QCOMPARE(editor->ReturnButton()->text(), returnCaption);
        // Boxes show the records in memory, by position.
        const Module1::IniSection& set2 = (*editor->Family().kind->sections)[1];
        // The Text2 boxes belong to set 2, which is index 1 of the sections. Boxes 0 to 6 match
        // values 0 to 6; value 7, the swap flag, has no text box and is compared with the check
        // box below.
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("Text2(%1)").arg(i))->text(),
                     set2.values[i]);
        }
        if (swap) {
            QCOMPARE(editor->SwapBox(2)->isChecked(), set2.values[7] == QStringLiteral("1"));
        }
        // close() returns false when the window ignores the close event. The editor must then
        // still be the loaded one, so the teacher leaves through its buttons and cannot skip their
        // checks.
        QVERIFY(!editor->close());
        QCOMPARE(Toolkit::Loaded(screen), editor);
    }

    // returning has two uses: it picks the button, and it tells whether the editor should be gone
    // and the menu loaded afterwards.
    void validSaveWritesFiveSectionsThenReports_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("returning");
        QTest::newRow("addition, save") << "たしざん設定" << false;
        QTest::newRow("addition, return") << "たしざん設定" << true;
        QTest::newRow("subtraction, return") << "ひきざん設定" << true;
        QTest::newRow("relation, save") << "かんけい設定" << false;
        QTest::newRow("multiplication, return") << "かけざん設定" << true;
    }
    void validSaveWritesFiveSectionsThenReports() {
        QFETCH(QString, screen);
        QFETCH(bool, returning);
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(FileOf(screen));
        // This is a copy, not a reference. The old title is needed after the press to build the
        // expected bytes, and it must not follow whatever the save does to the shared sections.
        const Module1::SectionArray before = *Open(screen)->Family().kind->sections;
        ArithmeticEditor* editor = Open(screen);
        TestSupport::TypeInto(editor->Box(1, 0), QStringLiteral("あさがお　ぐみ"));
        Press(editor, returning);

        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("問題設定にエラーはありませんでした。設定は保存されました。"));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::OkOnly);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
        // Starting from the shipped bytes and exchanging one title line makes the comparison cover
        // every other byte too: key order, blank lines and the other sets. replace() acts on each
        // match, so set 1's title line has to be unique in the file.
        QByteArray expected = shipped;
        expected.replace(Cp932("title=" + before[0].values[0] + "\r\n"),
                         Cp932(QStringLiteral("title=あさがお　ぐみ\r\n")));
        QCOMPARE(ReadBytes(FileOf(screen)), expected);
        QCOMPARE(Module1::GenError, std::int16_t{0});
        // Every set went through the generator; the kind row and the titles were left alone.
        for (std::size_t s = 1; s <= 5; ++s) {
            QCOMPARE(Module1::SetParams[Module1::kRowKind][s], std::int16_t{0});
            QVERIFY(Module1::SetTitles[s].isEmpty());
            // row serves both as the row in SetParams and as the index into the record's values,
            // so the kRow constants must line up with the positions in the record. The set index
            // does not line up: SetParams counts sets from 1, before from 0, so set 1 is compared
            // with before[0].
            for (int row = Module1::kRowXMax; row <= Module1::kRowXYMin; ++row) {
                QCOMPARE(Module1::SetParams[static_cast<std::size_t>(row)][s],
                         static_cast<std::int16_t>(before[s - 1].values[row].toShort()));
            }
        }
        // Each line checks both outcomes: after return the editor is unloaded and the menu loaded,
        // after a plain save the reverse.
        QCOMPARE(Toolkit::Loaded(screen) == nullptr, returning);
        QCOMPARE(Toolkit::Loaded(TestSupport::EditorFixture::kMenu) != nullptr, returning);
    }

    void writesGoOutOneSectionPerSetInOrder() {
        // Into an empty file every write appends, so the file shows the order of the writes.
        TestSupport::MessageBoxRecorder boxes;
        // The file is emptied after init has loaded it and before the editor opens. The records in
        // memory still hold the five shipped sets, and these are what the save has to write out.
        TestSupport::WriteBytes(FileOf("ひきざん設定"), {});
        ArithmeticEditor* editor = Open("ひきざん設定");
        Press(editor, false);
        QByteArray expected;
        // Builds the text a run of appends would leave: a section head, then its count entries as
        // key=value in stored order, with CR LF after each line and no blank line between
        // sections.
        for (const Module1::IniSection& s : Module1::HikizanSections) {
            expected += Cp932("[" + s.name + "]\r\n");
            for (int k = 0; k < s.count; ++k) {
                expected += Cp932(s.keys[k] + "=" + s.values[k] + "\r\n");
            }
        }
        QCOMPARE(Module1::HikizanSections.size(), std::size_t{5});
        QCOMPARE(ReadBytes(FileOf("ひきざん設定")), expected);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
    }

    // Set 1 can only fail in the generator, set 2 has Xmax 5 below Xmin 8. The message names set
    // 2, which shows that the ranges of the sets are checked before the generator is tried on the
    // first one. A single loop doing both checks per set would name set 1 instead.
    void minMaxOfSet2ComesBeforeGenerationFailureOfSet1() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(FileOf("たしざん設定"));
        ArithmeticEditor* editor = Open("たしざん設定");
        FillSet(editor, 1, kContradiction);
        TestSupport::TypeInto(editor->Box(2, 1), "5");
        TestSupport::TypeInto(editor->Box(2, 2), "8");
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, kMinMax + SetLine(2));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(ReadBytes(FileOf("たしざん設定")), shipped);
        QCOMPARE(Toolkit::Loaded("たしざん設定"), editor);
    }

    // After a refusal the set the message names has its first box focused and selected, so
    // that the teacher types the fix at once; a save that passes moves nothing.
    void refusalFocusesTheSetNamed_data() {
        // set 0 stands for an untouched form that saves well. For the other rows an empty xMin
        // means that the whole set is filled with kContradiction; otherwise xMin is typed into box
        // 2 alone. The 99 relies on the shipped Xmax of subtraction's set 2 being smaller.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("set");
        QTest::addColumn<bool>("returning");
        QTest::addColumn<QString>("xMin");
        QTest::newRow("Min > Max, set 2") << "ひきざん設定" << 2 << false << "99";
        QTest::newRow("contradiction, set 4, staying") << "たしざん設定" << 4 << true << "";
        QTest::newRow("no number, set 5") << "かけざん設定" << 5 << false << "x";
        QTest::newRow("good save") << "かんけい設定" << 0 << false << "";
    }
    void refusalFocusesTheSetNamed() {
        QFETCH(QString, screen);
        QFETCH(int, set);
        QFETCH(bool, returning);
        QFETCH(QString, xMin);
        TestSupport::MessageBoxRecorder boxes; // "leave without saving?" answered No
        ArithmeticEditor* editor = Open(screen);
        // QApplication::focusWidget() gives null while no window of the program is active, so the
        // focus checks below mean nothing before this wait succeeds.
        QVERIFY(QTest::qWaitForWindowActive(editor));
        if (set > 0 && xMin.isEmpty()) {
            FillSet(editor, set, kContradiction);
        } else if (set > 0) {
            TestSupport::TypeInto(editor->Box(set, 2), xMin);
        }
        Press(editor, returning);
        if (set == 0) {
            QCOMPARE(boxes.calls.back().title, QStringLiteral("設定保存"));
            QCOMPARE(QApplication::focusWidget(), editor->SaveButton());
            return;
        }
        // The refusal is the first box. With the return button the offer to leave follows it, so
        // back() would find the question instead.
        QVERIFY(boxes.calls.front().text.endsWith(SetLine(set)));
        QCOMPARE(QApplication::focusWidget(), editor->Box(set, 0));
        QCOMPARE(editor->Box(set, 0)->selectedText(), editor->Box(set, 0)->text());
        // Without this an empty box would pass the comparison above with nothing selected, since
        // both texts would be empty.
        QVERIFY(!editor->Box(set, 0)->text().isEmpty());
    }

    // X is fixed at 4, Y at 3 and the result at 12, so 4 × 3 = 12 is the one problem left. The
    // save passes only if the range check refuses Min above Max and lets Min equal to Max through.
    void equalBoundsPassTheRangeCheck() {
        TestSupport::MessageBoxRecorder boxes;
        ArithmeticEditor* editor = Open("かけざん設定");
        FillSet(editor, 4, {"4の だん", "4", "4", "3", "3", "12", "12"});
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
    }

    // Just addition words its message differently for the two buttons. Subtraction and relation
    // share one text, and multiplication has the same words with full-width brackets. The texts
    // are compared exactly, so making them uniform breaks rows here.
    void contradictionMessagePerKindAndButton_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("returning");
        QTest::addColumn<QString>("message");
        QTest::newRow("addition, save")
            << "たしざん設定" << false << "問題設定エラーです(設定矛盾)。設定を確認してください";
        QTest::newRow("addition, return")
            << "たしざん設定" << true << "問題設定エラーです。設定を確認してください";
        QTest::newRow("subtraction, save")
            << "ひきざん設定" << false << "問題設定エラー(設定矛盾)です。設定を確認してください";
        QTest::newRow("subtraction, return")
            << "ひきざん設定" << true << "問題設定エラー(設定矛盾)です。設定を確認してください";
        QTest::newRow("relation, save")
            << "かんけい設定" << false << "問題設定エラー(設定矛盾)です。設定を確認してください";
        QTest::newRow("relation, return")
            << "かんけい設定" << true << "問題設定エラー(設定矛盾)です。設定を確認してください";
        QTest::newRow("multiplication, save")
            << "かけざん設定" << false << "問題設定エラー（設定矛盾）です。設定を確認してください";
        QTest::newRow("multiplication, return")
            << "かけざん設定" << true << "問題設定エラー（設定矛盾）です。設定を確認してください";
    }
    void contradictionMessagePerKindAndButton() {
        QFETCH(QString, screen);
        QFETCH(bool, returning);
        QFETCH(QString, message);
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(FileOf(screen));
        ArithmeticEditor* editor = Open(screen);
        FillSet(editor, 3, kContradiction);
        FillSet(editor, 5, kContradiction); // later sets are not tried
        Press(editor, returning);
        // The return button adds the offer to leave, which makes two boxes instead of one.
        QCOMPARE(boxes.calls.size(), TestSupport::BoxesAfterRefusal(returning));
        QCOMPARE(boxes.calls[0].text, message + SetLine(3));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        // The error flag is back at 0 after a refusal, but the generator's table keeps what was
        // loaded: set 3 still shows its Xmax of 5.
        QCOMPARE(Module1::GenError, std::int16_t{0});
        QCOMPARE(Module1::SetParams[Module1::kRowXMax][3], std::int16_t{5});
        QCOMPARE(Module1::SetParams[Module1::kRowXMax][5], std::int16_t{0}); // never tried
        QCOMPARE(ReadBytes(FileOf(screen)), shipped);
        QCOMPARE(Toolkit::Loaded(screen), editor);
    }

    // Addition's return button skips the Min > Max check that its save button makes; the return
    // buttons of subtraction and multiplication do make it.
    void returnButtonRangeCheck_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("returning");
        QTest::addColumn<bool>("minMaxShown");
        QTest::newRow("addition, return skips it") << "たしざん設定" << true << false;
        QTest::newRow("addition, save") << "たしざん設定" << false << true;
        QTest::newRow("subtraction, return") << "ひきざん設定" << true << true;
        QTest::newRow("multiplication, return") << "かけざん設定" << true << true;
    }
    void returnButtonRangeCheck() {
        QFETCH(QString, screen);
        QFETCH(bool, returning);
        QFETCH(bool, minMaxShown);
        TestSupport::MessageBoxRecorder boxes;
        ArithmeticEditor* editor = Open(screen);
        // Xmax below Xmin, but the generator still finds problems in it.
        FillSet(editor, 2, {"さかさま", "3", "5", "2", "1", "100", "0"});
        Press(editor, returning);
        QCOMPARE(boxes.calls.size(),
                 minMaxShown ? TestSupport::BoxesAfterRefusal(returning) : std::size_t{1});
        if (minMaxShown) {
            QCOMPARE(boxes.calls[0].text, kMinMax + SetLine(2));
        } else {
            QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
            // When the check is skipped, the reversed bounds reach the file as typed, 3 above 5,
            // without being exchanged.
            QVERIFY(ReadBytes(FileOf(screen)).contains("xmax=3\r\nxmin=5\r\n"));
            QVERIFY(Toolkit::Loaded(screen) == nullptr);
        }
    }

    // Follows one edit through a refusal and then a good save. The press gathers the typed texts
    // into the editor's own records, while the shared sections keep the file's contents until a
    // save succeeds.
    void refusedSaveKeepsTypedTextsForTheNextGoodSave() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(FileOf("たしざん設定"));
        ArithmeticEditor* editor = Open("たしざん設定");
        FillSet(editor, 4, kContradiction);
        TestSupport::TypeInto(editor->Box(1, 0), QStringLiteral("あたらしい"));
        editor->SwapBox(1)->setChecked(true);
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(ReadBytes(FileOf("たしざん設定")), shipped);
        // The editor's copy holds them; the drills go on with what the file holds.
        QCOMPARE(editor->EditedRecords()[0].values[0], QStringLiteral("あたらしい"));
        QCOMPARE(editor->EditedRecords()[0].values[7], QStringLiteral("1"));
        QCOMPARE(editor->EditedRecords()[3].values[6], QStringLiteral("100"));
        QVERIFY(Module1::TashizanSections[0].values[0] != QStringLiteral("あたらしい"));

        // Widening the result range to 2 to 10 mends set 4: X and Y from 1 to 5 give sums in just
        // that range. The rest of the set stays as it was typed before the refusal.
        TestSupport::TypeInto(editor->Box(4, 5), "10");
        TestSupport::TypeInto(editor->Box(4, 6), "2");
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[1].title, QStringLiteral("設定保存"));
        QCOMPARE(Module1::SetParams[Module1::kRowSwap][1], std::int16_t{1});
        // Read back from disk into a separate array, so that the checks do not lean on the copies
        // in memory.
        Module1::SectionArray reread;
        Module1::LoadIniFile(reread, FileOf("たしざん設定"));
        QCOMPARE(reread[0].values[0], QStringLiteral("あたらしい"));
        QCOMPARE(reread[0].values[7], QStringLiteral("1"));
        QCOMPARE(reread[3].values[0], QStringLiteral("むり"));
        QCOMPARE(reread[3].values[5], QStringLiteral("10"));
    }

    void failedWriteIsReported() {
        TestSupport::MessageBoxRecorder boxes;
        const QString file = FileOf("かんけい設定");
        const QByteArray shipped = ReadBytes(file);
        // Taking away write permission makes the save fail while the editor can still read. It
        // needs an ordinary account, because root is not held back by these permission bits.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        ArithmeticEditor* editor = Open("かんけい設定");
        TestSupport::TypeInto(editor->Box(2, 0), QStringLiteral("かきかえ"));
        Press(editor, true);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        // One write for the whole file: no set is to blame.
        QCOMPARE(
            boxes.calls[0].text,
            QStringLiteral("設定を保存できませんでした。ファイル kankei.ini に書き込めません。"));
        QCOMPARE(boxes.calls[1].text, TestSupport::kLeaveQuestion);
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(ReadBytes(file), shipped);
        QCOMPARE(editor->EditedRecords()[1].values[0], QStringLiteral("かきかえ"));
        QVERIFY(Module1::KankeiSections[1].values[0] != QStringLiteral("かきかえ"));
        QCOMPARE(Toolkit::Loaded("かんけい設定"), editor); // stays, so nothing is lost
    }

    // box is the position in the set: 1 Xmax, 2 Xmin, 4 Ymin, 6 XYmin. 40000 lies above 32767 and
    // -40000 below -32768, so they are refused as numbers instead of being wrapped into sixteen
    // bits.
    void valuesThatAreNoSixteenBitNumbersAreRefused_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty Xmin") << 2 << "";
        QTest::newRow("letters in Ymin") << 4 << "abc";
        QTest::newRow("Xmax above the range") << 1 << "40000";
        QTest::newRow("XYmin below the range") << 6 << "-40000";
    }
    void valuesThatAreNoSixteenBitNumbersAreRefused() {
        QFETCH(int, box);
        QFETCH(QString, text);
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(FileOf("たしざん設定"));
        ArithmeticEditor* editor = Open("たしざん設定");
        // A set that is acceptable as a number form, negative bound included, comes first, so the
        // one box replaced next is the reason for the refusal.
        FillSet(editor, 2, {"ふつう", "9", "1", "9", "1", "18", "-10"});
        TestSupport::TypeInto(editor->Box(2, box), text);
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("問題設定エラー(数値エラー)です。Xmin～XYmax は -32768～32767 "
                                "の数で設定してください") +
                     SetLine(2));
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(ReadBytes(FileOf("たしざん設定")), shipped);
        QCOMPARE(Module1::GenError, std::int16_t{0});
    }

    // Neither 🍎 nor 𠮷 exists in the code page, and the message names the first of them. Both take
    // two UTF-16 units, so the character has to be taken out whole to appear correctly in the
    // message.
    void titleThatCodePage932CannotStoreIsRefused() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(FileOf("かけざん設定"));
        ArithmeticEditor* editor = Open("かけざん設定");
        TestSupport::TypeInto(editor->Box(5, 0), QStringLiteral("🍎 と 𠮷"));
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("保存できない文字「🍎」があります。ほかの文字に書きかえてください") +
                     SetLine(5));
        QCOMPARE(ReadBytes(FileOf("かけざん設定")), shipped);
    }

    void sixthSectionAndNinthEntrySurviveASave() {
        TestSupport::MessageBoxRecorder boxes;
        QByteArray bytes = ReadBytes(FileOf("たしざん設定"));
        bytes.replace("[set4]", "[set3-extra]\r\n");
        bytes.replace("xymin=11\r\nswap=1\r\n", "xymin=11\r\nswap=1\r\nmemo=9番目\r\n");
        bytes += Cp932(QStringLiteral("\r\n[おまけ]\r\nnote=そのまま\r\n"));
        bytes.replace("[set3-extra]\r\n", "[set4]");
        // The entry went in as UTF-8 from the plain literal; here its bytes become code page 932
        // like the rest of the file.
        bytes.replace("memo=9番目", Cp932(QStringLiteral("memo=9番目")));
        TestSupport::WriteBytes(FileOf("たしざん設定"), bytes);
        // init has already loaded the shipped file, so the changed one must be loaded before the
        // editor opens.
        Module1::LoadDrillSettings();
        QCOMPARE(Module1::TashizanSections.size(), std::size_t{6});
        QCOMPARE(Module1::TashizanSections[2].count, 9);

        ArithmeticEditor* editor = Open("たしざん設定");
        TestSupport::TypeInto(editor->Box(3, 0), QStringLiteral("じゅう と いくつ"));
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QByteArray expected = bytes;
        expected.replace(Cp932("title=" + Module1::TashizanSections[2].values[0] + "\r\n"),
                         Cp932(QStringLiteral("title=じゅう と いくつ\r\n")));
        Module1::SectionArray reread;
        QCOMPARE(Module1::LoadIniFile(reread, FileOf("たしざん設定")), 6);
        QCOMPARE(reread[2].values[8], QStringLiteral("9番目"));
        QCOMPARE(reread[5].name, QStringLiteral("おまけ"));
        QCOMPARE(reread[5].values, QStringList{QStringLiteral("そのまま")});
        QVERIFY(ReadBytes(FileOf("たしざん設定"))
                    .endsWith(Cp932(QStringLiteral("\r\n[おまけ]\r\nnote=そのまま\r\n"))));
    }

    // Set 1 stops after xmax, sets 3 to 5 do not exist, and set 2 has a swap flag that is neither
    // 0 nor 1. Missing values must show as empty boxes and the odd flag as an unchecked box.
    void shortRecordsAndOddSwapFlagsNeverBringTheEditorDown() {
        TestSupport::MessageBoxRecorder boxes;
        TestSupport::WriteBytes(FileOf("たしざん設定"),
                                Cp932(QStringLiteral("[set1]\r\ntitle=みじかい\r\nxmax=5\r\n"
                                                     "[set2]\r\ntitle=へん\r\nxmax=5\r\nxmin=1\r\n"
                                                     "ymax=5\r\nymin=1\r\nxymax=10\r\nxymin=2\r\n"
                                                     "swap=2\r\n")));
        Module1::LoadDrillSettings();
        ArithmeticEditor* editor = Open("たしざん設定");
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->Box(1, 1)->text(), QStringLiteral("5"));
        QCOMPARE(editor->Box(1, 2)->text(), QString());
        QCOMPARE(editor->Box(4, 0)->text(), QString());
        QVERIFY(!editor->SwapBox(2)->isChecked());
        // Set 2 is left alone because its six numbers are already complete. The others need
        // values, as an empty number box is refused.
        for (int s : {1, 3, 4, 5}) {
            FillSet(editor, s, {"うめた", "5", "1", "5", "1", "10", "2"});
        }
        Press(editor, false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
        Module1::SectionArray reread;
        QCOMPARE(Module1::LoadIniFile(reread, FileOf("たしざん設定")), 5);
        QCOMPARE(reread[0].keys, Module1::TashizanSections[1].keys); // keys borrowed from set 2
        // The 2 from the file comes back as 0, because the state of the unchecked box is what gets
        // written.
        QCOMPARE(reread[1].values[7], QStringLiteral("0"));
        QCOMPARE(reread[4].count, 8);
    }

    // Subtraction has no swap box, so its flag cannot be mended on the screen. Even an x must
    // neither block the save nor be rewritten; the file has to come back byte for byte.
    void subtractionCarriesItsUnseenSwapFlag() {
        TestSupport::MessageBoxRecorder boxes;
        QByteArray bytes = ReadBytes(FileOf("ひきざん設定"));
        bytes.replace("swap=0\r\n", "swap=x\r\n");
        TestSupport::WriteBytes(FileOf("ひきざん設定"), bytes);
        Module1::LoadDrillSettings();
        Press(Open("ひきざん設定"), false);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
        QCOMPARE(ReadBytes(FileOf("ひきざん設定")), bytes);
    }

    void titleTakesInputMethodText() {
        ArithmeticEditor* editor = Open("たしざん設定");
        QLineEdit* title = editor->Box(1, 0);
        title->clear();
        TestSupport::CommitInputMethodText(title, QStringLiteral("ひまわり"));
        QCOMPARE(title->text(), QStringLiteral("ひまわり"));
        // Without this attribute Qt sends the box no input method text, and a teacher could not
        // type Japanese titles. The commit event above is sent directly to the box, so it does not
        // prove this on its own.
        QVERIFY(title->testAttribute(Qt::WA_InputMethodEnabled));
        // The number boxes take their digits straight from the keyboard.
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(!editor->Box(1, i)->testAttribute(Qt::WA_InputMethodEnabled));
        }
    }

private:
    TestSupport::EditorFixture fixture_;
};

QTEST_MAIN(ArithmeticEditorTest)
#include "test_arithmetic_editor.moc"
