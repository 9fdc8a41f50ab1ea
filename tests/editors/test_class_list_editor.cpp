// 名簿設定 as the teacher meets it: reached from 設定メニュー, lines added, renamed, moved and
// removed, refused lines named in the error box, and meibo.ini written whole.

#include "editors/class_list_editor.h"
#include "editors/editor_screens.h"
#include "screens/screens.h"
#include "screens/settings_menu.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "teacher_support.h"
#include "toolkit/geometry.h"
#include "toolkit/screen_names.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>

using Editors::ClassListEditor;
using TestSupport::Cp932;
using TestSupport::ReadBytes;
using TestSupport::TypeInto;

namespace {

// Works the class list screen as a user would, by buttons, boxes, keys and clipboard, and compares
// the message boxes, the lines on the screen and the bytes of the list file. The editor reads the
// file when it opens, so a test writes the file first and opens the screen after. Replies to
// questions are queued in the recorder before the press that raises them. Folder and recorder are
// new for each test, and the screens are unloaded before either goes away.
const QString kStart = QStringLiteral("スタート");

// A function and not a constant, because AppDir has to be read in the running test's folder. The
// file name is joined on directly, so AppDir must end in a separator.
QString ListFile() {
    return Module1::AppDir + Module1::kClassListFile;
}

// Looks the editor up by its screen name each time, so a test can tell whether the object it holds
// is still the loaded one.
ClassListEditor* Editor() {
    return Toolkit::LoadedAs<ClassListEditor>(Toolkit::kClassListEditor);
}

// Call this after writing the list file; what is written later counts as a change made elsewhere.
ClassListEditor* Open() {
    Toolkit::Show(Toolkit::kClassListEditor);
    return Editor();
}

// control is an object name. ついか, けす, うえへ, したへ and はりつけ work on the lines. Command3 saves and
// stays, Command2 saves and goes back, and Command4 goes back without saving.
void Press(const QString& control) {
    TestSupport::Click(Toolkit::kClassListEditor, control);
}

// Each line "number|name" on a new line of the editor.
void AddLines(ClassListEditor* editor, const QStringList& lines) {
    // A new line is added at the end, so LineCount() after the press is its number. TypeInto
    // replaces the number the editor proposes, which is how "|いとう" leaves the number empty. Each
    // entry needs its bar: without one, left(-1) and mid(0) would both give the whole text.
    for (const QString& line : lines) {
        Press(QStringLiteral("ついか"));
        const int n = editor->LineCount();
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        TypeInto(editor->NumberBox(n), line.left(bar));
        TypeInto(editor->NameBox(n), line.mid(bar + 1));
    }
}

// Clicking a name makes its line the current one, which けす, うえへ and したへ then act on.
void OnLine(ClassListEditor* editor, int line) {
    QTest::mouseClick(editor->NameBox(line), Qt::LeftButton);
}

QWidget* Button(ClassListEditor* editor, const char* name) {
    return editor->findChild<QWidget*>(QString::fromUtf8(name));
}

// A school's list as a spreadsheet copies it: column heads, then number, family and given name
// in columns of their own, tab between.
QString SpreadsheetList(int children) {
    QStringList lines{QStringLiteral("出席番号\t姓\t名")};
    for (int n = 1; n <= children; ++n) {
        lines << QStringLiteral("%1\tこ%1\tさん").arg(n);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Whether text, laid out as a message box lays its lines at any width from 200 to 800 pixels,
// ever has a line end inside word.
bool EverCutInside(const QString& text, const QString& word) {
    // Exchanging one character for another keeps the positions in shown equal to those in text.
    const QString shown = QString(text).replace(QChar(u'\r'), QChar(u'\n'));
    for (int width = 200; width <= 800; width += 2) {
        QTextLayout layout(shown, Toolkit::ProportionalGothic(13));
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // end is the position just past the line's last character. A break right before or
            // right after the word is allowed. For a word of 12 characters at position 20, an end
            // of 20 or 32 is fine, and 21 to 31 cuts it.
            const qsizetype end = line.textStart() + line.textLength();
            // Searching on from at + 1 visits each place where the word occurs, since any of them
            // might be the one that is cut.
            for (qsizetype at = shown.indexOf(word); at >= 0; at = shown.indexOf(word, at + 1)) {
                if (end > at && end < at + word.size()) {
                    return true;
                }
            }
        }
        layout.endLayout();
    }
    return false;
}

} // namespace

// Each run of a slot gets its own folder and recorder through init, also for each data row. Unlike
// the arithmetic tests, this class registers the real settings menu, so going there and back is
// tested with the actual screens.
class ClassListEditorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;
    // calls lists the boxes shown, in order; answers holds the replies for the boxes to come, used
    // in the same order. Clearing calls in the middle of a test leaves the later counts with the
    // new boxes alone.
    std::unique_ptr<TestSupport::MessageBoxRecorder> boxes_;

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterTeacherScreens();
        Editors::RegisterEditorScreens();
        // The start screen is just an empty screen under that name; no test here looks inside it.
        Toolkit::RegisterScreen(kStart, [] { return new Toolkit::Screen(kStart); });
    }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        boxes_ = std::make_unique<TestSupport::MessageBoxRecorder>();
    }
    // The screens go first, while the recorder and the folder still exist for anything an editor
    // does as it is unloaded.
    void cleanup() {
        Toolkit::UnloadAll();
        boxes_.reset();
        dir_.reset();
    }

    void reachedFromTheSettingsMenuAndBack() {
        auto* menu = static_cast<Screens::SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
        Toolkit::CommandButton* button = menu->ClassListButton();
        QCOMPARE(button->text(), QStringLiteral("名簿"));
        QCOMPARE(button->objectName(), QStringLiteral("Command1(9)"));
        // Compares the new button with nine others and nine text lines. The offset of 7 fits a
        // kButtonCount of 7: i from 0 to 6 picks the ordinary buttons, 7 and 8 pick desk buttons 0
        // and 1.
        for (int i = 0; i <= 8; ++i) {
            QWidget* other =
                i < Screens::SettingsMenu::kButtonCount ? menu->Button(i) : menu->DeskButton(i - 7);
            QVERIFY(!button->geometry().intersects(other->geometry()));
            QVERIFY(!button->geometry().intersects(menu->TextLine(i)->geometry()));
        }
        QVERIFY(menu->rect().contains(button->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        // The change of screens is finished only after pending events have run, so the checks on
        // both screens wait for that.
        TestSupport::Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        ClassListEditor* editor = Editor();
        QVERIFY(editor != nullptr && editor->isVisible());
        QCOMPARE(editor->windowTitle(), QStringLiteral("名簿設定画面"));
        // The fresh folder has no list file, and a missing file opens as an empty list without any
        // message.
        QCOMPARE(editor->LineCount(), 0);

        AddLines(editor, {"3|あおき　はると"});
        // The accessible name carries the line's number, since the boxes have no label of their
        // own that a screen reader could speak.
        QCOMPARE(editor->NameBox(1)->accessibleName(), QStringLiteral("1行目の 名前"));
        Press(QStringLiteral("Command2"));
        QCOMPARE(boxes_->calls.back().text,
                 QStringLiteral("名簿にエラーはありませんでした。設定は保存されました。"));
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
        QVERIFY(Toolkit::Loaded(Toolkit::kClassListEditor) == nullptr);
        QCOMPARE(ReadBytes(ListFile()), Cp932(QStringLiteral("[名簿]\r\n3=あおき　はると\r\n")));
    }

    // Add, rename, move up, remove: the file holds the list as it reads on the screen.
    void linesAreAddedRenamedMovedAndRemoved() {
        TestSupport::WriteBytes(ListFile(),
                                Cp932(QStringLiteral("[名簿]\r\n1=あおき　はると\r\n"
                                                     "2=いとう　ゆい\r\n3=うえだ　そうた\r\n")));
        ClassListEditor* editor = Open();
        QCOMPARE(editor->LineCount(), 3);
        QCOMPARE(editor->NameBox(2)->text(), QStringLiteral("いとう　ゆい"));

        // The added line is proposed the number 4, one past the 3 in use, and the focus goes to
        // its name, which is what the teacher has to type.
        Press(QStringLiteral("ついか"));
        QCOMPARE(editor->LineCount(), 4);
        QCOMPARE(editor->NumberBox(4)->text(), QStringLiteral("4")); // the next number
        QCOMPARE(editor->focusWidget(), editor->NameBox(4));
        TypeInto(editor->NameBox(4), QStringLiteral("えんどう　めい"));
        TypeInto(editor->NameBox(2), QStringLiteral("いとう　ゆうな"));

        OnLine(editor, 4);
        Press(QStringLiteral("うえへ"));
        QCOMPARE(editor->CurrentLine(), 3);
        QCOMPARE(editor->NameBox(3)->text(), QStringLiteral("えんどう　めい"));
        QCOMPARE(editor->focusWidget(), editor->NameBox(3));
        Press(QStringLiteral("したへ"));
        Press(QStringLiteral("うえへ"));
        Press(QStringLiteral("したへ"));
        Press(QStringLiteral("したへ")); // already last: nothing moves
        QCOMPARE(editor->NameBox(4)->text(), QStringLiteral("えんどう　めい"));
        Press(QStringLiteral("うえへ"));

        OnLine(editor, 1);
        Press(QStringLiteral("うえへ")); // already first
        Press(QStringLiteral("けす"));
        QCOMPARE(editor->LineCount(), 3);
        QCOMPARE(editor->CurrentLine(), 1);

        Press(QStringLiteral("Command3"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        QCOMPARE(boxes_->calls[0].title, QStringLiteral("設定保存"));
        // A number travels with its name when a line moves, and the file keeps the order of the
        // screen. That is why 4 stands before 3: saving neither sorts nor renumbers.
        QCOMPARE(ReadBytes(ListFile()),
                 Cp932(QStringLiteral("[名簿]\r\n2=いとう　ゆうな\r\n"
                                      "4=えんどう　めい\r\n3=うえだ　そうた\r\n")));
        QVERIFY(editor->isVisible()); // 設定の保存 stays
    }

    void removingEveryLineLeavesNoList() {
        TestSupport::WriteBytes(ListFile(),
                                Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n2=いとう\r\n")));
        ClassListEditor* editor = Open();
        OnLine(editor, 2);
        Press(QStringLiteral("けす"));
        Press(QStringLiteral("けす"));
        QCOMPARE(editor->LineCount(), 0);
        Press(QStringLiteral("けす")); // nothing left to remove
        Press(QStringLiteral("Command3"));
        // An empty list is still written, as its section head alone, and that reads back as a list
        // with no children.
        QCOMPARE(ReadBytes(ListFile()), Cp932(QStringLiteral("[名簿]\r\n")));
        QVERIFY(Module1::LoadClassList(Module1::AppDir).empty());
    }

    // line is the line that has to be named and made current. Where two lines clash, the later one
    // is refused and the message points to the earlier.
    void refusalsSayWhichLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::newRow("name without a number")
            << QStringList{"1|あおき", "|いとう"} << "出席番号がありません。" << 2;
        QTest::newRow("letters for a number")
            << QStringList{"a|あおき"} << "出席番号は 1 から 99 までの数字にしてください。" << 1;
        QTest::newRow("number past 99") << QStringList{"1|あおき", "2|いとう", "100|うえだ"}
                                        << "出席番号は 1 から 99 までの数字にしてください。" << 3;
        QTest::newRow("number given twice") << QStringList{"3|あおき", "4|いとう", "03|うえだ"}
                                            << "出席番号が 1行目と同じです。" << 3;
        QTest::newRow("number without a name")
            << QStringList{"1|あおき", "2|"} << "名前がありません。" << 2;
        QTest::newRow("name given twice")
            << QStringList{"1|あおき", "2|いとう", "3|いとう"} << "名前が 2行目と同じです。" << 3;
        // Five characters, a full-width space and five more make 11, one over the limit of 10; the
        // space counts.
        QTest::newRow("name too long") << QStringList{"1|あいうえお　かきくけこ"}
                                       << "名前が長すぎます。10文字までにしてください。" << 1;
        QTest::newRow("character code page 932 lacks")
            << QStringList{"1|あおき", "2|はな😀"}
            << "保存できない文字「😀」があります。ほかの文字に書きかえてください" << 2;
    }
    void refusalsSayWhichLine() {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QFETCH(int, line);
        const QByteArray before = Cp932(QStringLiteral("[名簿]\r\n9=まえから\r\n"));
        TestSupport::WriteBytes(ListFile(), before);
        ClassListEditor* editor = Open();
        // The shipped-in line is removed first, so the lines added next count from 1 and match the
        // expected numbers. The file still has to hold 9 afterwards, which shows that a refusal
        // does not write even a removal.
        OnLine(editor, 1);
        Press(QStringLiteral("けす"));
        AddLines(editor, lines);
        Press(QStringLiteral("Command3"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        QCOMPARE(boxes_->calls[0].text,
                 message + QStringLiteral("\r\r＊＊＊　%1行目　＊＊＊").arg(line));
        QCOMPARE(boxes_->calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes_->calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(ReadBytes(ListFile()), before);
        // The teacher is put on the line to mend, with everything typed still there.
        QCOMPARE(editor->CurrentLine(), line);
        QCOMPARE(editor->LineCount(), static_cast<int>(lines.size()));
    }

    // The idle time is kept beside the list, in whole minutes up to an hour; a list that never
    // had it is written as before until the teacher changes it.
    void forgetMinutesAreKeptWithTheList_data() {
        // An empty written marks a value that has to be refused. The first row leaves the default
        // of 5 alone and expects no settings section; the full-width ０ has to be read as a plain
        // zero.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("left at 5") << "5"
                                   << "[名簿]\r\n3=あおき\r\n";
        QTest::newRow("12 minutes") << "12"
                                    << "[名簿]\r\n3=あおき\r\n[設定]\r\nわすれるまで=12\r\n";
        QTest::newRow("never") << "０"
                               << "[名簿]\r\n3=あおき\r\n[設定]\r\nわすれるまで=0\r\n";
        QTest::newRow("too long") << "61" << QString();
        QTest::newRow("words") << "すぐ" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void forgetMinutesAreKeptWithTheList() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const QByteArray before = Cp932(QStringLiteral("[名簿]\r\n3=あおき\r\n"));
        TestSupport::WriteBytes(ListFile(), before);
        ClassListEditor* editor = Open();
        auto* box = TestSupport::Control<QLineEdit>(editor, QStringLiteral("Text3"));
        // The file has no settings section here, so the 5 is the editor's default.
        QCOMPARE(box->text(), QStringLiteral("5"));
        box->clear();
        TypeInto(box, typed);
        Press(QStringLiteral("Command3"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        // The idle time belongs to no child, so its refusal names no line and puts the focus in
        // the box itself.
        if (written.isEmpty()) {
            QCOMPARE(boxes_->calls[0].text,
                     QStringLiteral("名前を わすれるまでの時間は、0 から 60 までの数字（分）に"
                                    "してください。"));
            QCOMPARE(editor->focusWidget(), box);
            QCOMPARE(ReadBytes(ListFile()), before);
            return;
        }
        QCOMPARE(ReadBytes(ListFile()), Cp932(written));
        // The idle time is read back through the loader as well. The remaining accepted row is the
        // full-width zero, which must arrive as the number 0.
        QCOMPARE(Module1::LoadForgetMinutes(Module1::AppDir), typed == "12"  ? 12
                                                              : typed == "5" ? 5
                                                                             : 0);
    }

    // The rows are the children: a save that renumbers, swaps or removes a child who has
    // records says first what will move, writes nothing on いいえ, and on はい moves each child's
    // files with them; a new child on a freed number starts with none. A paste of the same list
    // keeps each child with their records.
    void recordsFollowTheRows_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("byPaste");
        QTest::newRow("いいえ") << Toolkit::kMsgNo << false;
        QTest::newRow("はい") << Toolkit::kMsgYes << false;
        QTest::newRow("はい, the list pasted") << Toolkit::kMsgYes << true;
    }
    void recordsFollowTheRows() {
        QFETCH(int, answer);
        QFETCH(bool, byPaste);
        const QByteArray before =
            Cp932(QStringLiteral("[名簿]\r\n3=あおき\r\n5=いとう\r\n35=わたなべ\r\n"));
        TestSupport::WriteBytes(ListFile(), before);
        const QString children = Module1::AppDir + QStringLiteral("seiseki/");
        QVERIFY(QDir().mkpath(children));
        // Each record file contains the number it starts under. After the save, the contents tell
        // whose file it was and the name tells where it went.
        for (const QString& child :
             {QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("35")}) {
            TestSupport::WriteBytes(children + child + ".txt", child.toLatin1());
        }
        ClassListEditor* editor = Open();
        if (byPaste) {
            // The pasted list makes the same changes as the typing below: あおき gets 5, いとう gets 3,
            // and あらい takes 35 from わたなべ. Since nobody moves a row here, children can be matched
            // with their records by name.
            QGuiApplication::clipboard()->setText(
                QStringLiteral("出席番号\t名前\n5\tあおき\n3\tいとう\n35\tあらい\n"));
            boxes_->answers = {Toolkit::kMsgYes};
            Press(QStringLiteral("はりつけ"));
            // Drops the question raised by the paste, so that calls[0] below is the one raised by
            // the save.
            boxes_->calls.clear();
        } else {
            // あおき and いとう trade numbers; わたなべ leaves and あらい comes on 35.
            TypeInto(editor->NumberBox(1), QStringLiteral("5"));
            // For a moment both lines carry the number 5 or trade it back; that does no harm,
            // because clashes are looked for when saving and not while typing.
            TypeInto(editor->NumberBox(2), QStringLiteral("3"));
            OnLine(editor, 3);
            Press(QStringLiteral("けす"));
            AddLines(editor, {"35|あらい"});
        }
        // The first reply is for the question about moving records. The second is for the report
        // that follows a save and stays unused when the answer is いいえ.
        boxes_->answers = {answer, Toolkit::kMsgOk};
        Press(QStringLiteral("Command3"));
        QVERIFY(!boxes_->calls.empty());
        QCOMPARE(boxes_->calls[0].style, Toolkit::MsgStyle::InfoYesNo);
        QVERIFY(boxes_->calls[0].text.contains(QStringLiteral("・あおきさん：3番 から 5番へ")));
        QVERIFY(boxes_->calls[0].text.contains(
            QStringLiteral("わたなべさん（35番、名簿から けした子）")));
        QVERIFY(boxes_->calls[0].text.contains(
            QStringLiteral("あらいさん（35番）は、せいせき なしで")));
        // The folder's path stays whole on its line, however wide the box.
        const QString path = QStringLiteral("seiseki/\u2060moto");
        QVERIFY(boxes_->calls[0].text.contains(path));
        QVERIFY(!EverCutInside(boxes_->calls[0].text, path));
        // A cross-check of the helper: the same words without the joiner do get cut at some width.
        // If this failed, the check above would pass without proving anything.
        QVERIFY(EverCutInside(QStringLiteral("・わたなべさん（35番、名簿から けした子）："
                                             "seiseki/moto フォルダへ"),
                              QStringLiteral("seiseki/moto")));
        if (answer == Toolkit::kMsgNo) {
            // いいえ stops the whole save: one box, the list unchanged and the record files still
            // under their old numbers.
            QCOMPARE(boxes_->calls.size(), std::size_t{1});
            QCOMPARE(ReadBytes(ListFile()), before);
            QCOMPARE(ReadBytes(children + "03.txt"), QByteArray("03"));
            QCOMPARE(ReadBytes(children + "35.txt"), QByteArray("35"));
            QVERIFY(editor->isVisible());
            return;
        }
        QCOMPARE(boxes_->calls.back().text,
                 QStringLiteral("名簿にエラーはありませんでした。設定は保存されました。"));
        // The files have traded places: 05.txt holds what was 03 and the reverse. Renaming one
        // straight onto the other would have lost a child's records.
        QCOMPARE(ReadBytes(children + "05.txt"), QByteArray("03"));
        QCOMPARE(ReadBytes(children + "03.txt"), QByteArray("05"));
        // あらい now has number 35 but must not inherit わたなべ's records, so no file may be left under
        // it. The old one is kept in moto under number, name and the day's date.
        QVERIFY(!QFile::exists(children + "35.txt"));
        QCOMPARE(ReadBytes(children + QStringLiteral("moto/35_わたなべ_%1.txt")
                                          .arg(Module1::Today().toString(Qt::ISODate))),
                 QByteArray("35"));
        // Saved again as it is: nothing more moves, nothing is asked.
        boxes_->calls.clear();
        // One reply is enough, since just the saved report is expected. A second question would
        // mean that the editor still compares with the list from before the first save.
        boxes_->answers = {Toolkit::kMsgOk};
        Press(QStringLiteral("Command3"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
    }

    // Leaving after a refusal asks first; leaving then keeps the file as it was.
    void refusedReturnAsksBeforeLeaving_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("stay") << Toolkit::kMsgNo << false;
        QTest::newRow("leave without saving") << Toolkit::kMsgYes << true;
    }
    void refusedReturnAsksBeforeLeaving() {
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        ClassListEditor* editor = Open();
        // Two lines with the number 1 make sure the save is refused, which is what brings up the
        // offer to leave.
        AddLines(editor, {"1|あおき", "1|いとう"});
        // The first reply closes the refusal, the second answers the question about leaving
        // without saving.
        boxes_->answers = {Toolkit::kMsgOk, answer};
        Press(QStringLiteral("Command2"));
        QCOMPARE(boxes_->calls.size(), std::size_t{2});
        QCOMPARE(boxes_->calls[1].text, QStringLiteral("保存しないで もどりますか？"));
        QCOMPARE(Toolkit::Loaded(Toolkit::kClassListEditor) == nullptr, leaves);
        QCOMPARE(Toolkit::Loaded(Toolkit::kSettingsMenu) != nullptr, leaves);
        // Whichever way the teacher answers, a refused list must not even create the file.
        QVERIFY(!QFile::exists(ListFile()));
    }

    void fullClassTakesNoMore() {
        QString text = QStringLiteral("[名簿]\r\n");
        // Fills the list exactly to its limit, so the next ついか is the first one that has to be
        // turned down.
        for (int n = 1; n <= Module1::kMaxClassSize; ++n) {
            text += QStringLiteral("%1=こ%1\r\n").arg(n);
        }
        TestSupport::WriteBytes(ListFile(), Cp932(text));
        ClassListEditor* editor = Open();
        QCOMPARE(editor->LineCount(), 45);
        // Every line in sight at once, no two controls on top of each other (the mark of the
        // current line lies behind its boxes).
        QList<QWidget*> controls;
        // Just the window's direct children are compared. A control's own inner parts lie inside
        // it and would be reported as overlaps.
        for (QWidget* w : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && w->objectName() != QStringLiteral("Shape1")) {
                controls.append(w);
            }
        }
        // Makes sure the loops below have something to check: with 45 lines there must be more
        // than 135 visible controls.
        QVERIFY(controls.size() > 3 * 45);
        for (QWidget* w : controls) {
            QVERIFY2(editor->rect().contains(w->geometry()), qPrintable(w->objectName()));
            // A label without word wrap cuts off text wider than itself, so the text's width in
            // the label's own font has to fit. Wrapping labels are left out, because their text
            // may run over several lines.
            if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->wordWrap()) {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(w->objectName()));
            }
            for (QWidget* other : controls) {
                QVERIFY2(w == other || !w->geometry().intersects(other->geometry()),
                         qPrintable(w->objectName() + QStringLiteral(" / ") + other->objectName()));
            }
        }
        Press(QStringLiteral("ついか"));
        QCOMPARE(editor->LineCount(), 45);
        QCOMPARE(boxes_->calls.back().text, QStringLiteral("名簿は 45人までです。"));
    }

    // Only a hand edit makes a longer list; the teacher hears at once which lines a save drops.
    void overlongListIsToldOnOpening() {
        QString text = QStringLiteral("[名簿]\r\n");
        for (int n = 1; n <= 47; ++n) {
            text += QStringLiteral("%1=こ%1\r\n").arg(n);
        }
        TestSupport::WriteBytes(ListFile(), Cp932(text));
        ClassListEditor* editor = Open();
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        QCOMPARE(boxes_->calls[0].text,
                 QStringLiteral("名簿は 45人までです。46行目から後は、保存すると消えます。"));
        QCOMPARE(editor->LineCount(), 45);
        QCOMPARE(ReadBytes(ListFile()), Cp932(text)); // nothing is dropped until a save
    }

    // Another teacher saved a list while this one was open: asked first, and either list is kept
    // whole, never a mix.
    void changeMadeElsewhereIsAskedAbout_data() {
        // kept is the full content expected in the file, so a mixture of the two lists would fail
        // either row.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("kept");
        QTest::newRow("overwrite") << Toolkit::kMsgYes << "[名簿]\r\n1=あおき\r\n";
        QTest::newRow("keep the other list") << Toolkit::kMsgNo << "[名簿]\r\n7=ほかのせんせい\r\n";
    }
    void changeMadeElsewhereIsAskedAbout() {
        QFETCH(int, answer);
        QFETCH(QString, kept);
        TestSupport::WriteBytes(ListFile(), Cp932(QStringLiteral("[名簿]\r\n1=まえ\r\n")));
        ClassListEditor* editor = Open();
        // Writing the file behind the open editor's back plays the part of the other teacher. It
        // must come after Open, or the editor would simply read this list.
        TestSupport::WriteBytes(ListFile(),
                                Cp932(QStringLiteral("[名簿]\r\n7=ほかのせんせい\r\n")));
        TypeInto(editor->NameBox(1), QStringLiteral("あおき"));
        boxes_->answers = {answer};
        Press(QStringLiteral("Command3"));
        QCOMPARE(boxes_->calls[0].text,
                 QStringLiteral("ほかの ところで せっていが かわりました。うわがきしますか？"));
        QCOMPARE(ReadBytes(ListFile()), Cp932(kept));
        const bool overwrote = answer == Toolkit::kMsgYes;
        // After はい the editor keeps the teacher's own line, 1 あおき. After いいえ it shows the other
        // list, 7 ほかのせんせい, so that the next save starts from what the file holds.
        QCOMPARE(editor->NumberBox(1)->text(), QString::number(overwrote ? 1 : 7));
        QCOMPARE(editor->NameBox(1)->text(),
                 overwrote ? QStringLiteral("あおき") : QStringLiteral("ほかのせんせい"));
    }

    // A class typed from the keyboard alone: ついか by its key, Enter on to the next line with a
    // number proposed, けす by its key.
    void enterGoesOnLineByLine() {
        ClassListEditor* editor = Open();
        QVERIFY(QTest::qWaitForWindowActive(editor)); // keys of buttons reach an active window
        // With no line to type into, the focus starts on ついか; the keyboard can begin without the
        // mouse.
        QCOMPARE(editor->focusWidget(), Button(editor, "ついか"));
        QTest::keyClick(editor, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(editor->LineCount(), 1); // a button's key presses it as a click shows

        QCOMPARE(editor->NumberBox(1)->text(), QStringLiteral("1"));
        for (const QString& name :
             {QStringLiteral("あおき"), QStringLiteral("いとう"), QStringLiteral("うえだ")}) {
            // The focus is trusted to lie in the new line's name box. That holds because ついか and
            // Enter on the last name both put it there.
            auto* box = static_cast<QLineEdit*>(editor->focusWidget());
            TypeInto(box, name);
            // Enter on the last line adds another as soon as a name is there. One line and three
            // names therefore end in 4 lines, the last one still without a name.
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(editor->LineCount(), 4);
        QCOMPARE(editor->NumberBox(4)->text(), QStringLiteral("4"));
        QCOMPARE(editor->focusWidget(), editor->NameBox(4));
        QTest::keyClick(editor->NameBox(4), Qt::Key_Return); // no name yet: no fifth line
        QCOMPARE(editor->LineCount(), 4);
        // On a line above the last, Enter goes to the next name; in a number, to its name.
        QTest::keyClick(editor->NameBox(1), Qt::Key_Return);
        QCOMPARE(editor->focusWidget(), editor->NameBox(2));
        QTest::keyClick(editor->NumberBox(3), Qt::Key_Return);
        QCOMPARE(editor->focusWidget(), editor->NameBox(3));

        OnLine(editor, 4);
        QTest::keyClick(editor, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(editor->LineCount(), 3);
        Press(QStringLiteral("Command3"));
        QCOMPARE(ReadBytes(ListFile()),
                 Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n2=いとう\r\n3=うえだ\r\n")));
    }

    // With a whole class on the screen, ついか and けす are a few presses from the first line, not
    // past every box.
    void lineButtonsComeEarlyInTheTabOrder() {
        // Turns the spreadsheet text into a list file, and the order of the steps matters. The
        // heads 姓 and 名 go first, while their tabs can still be matched; then the other tabs
        // become equals signs; last, 出席番号 becomes the section head. Child 1 ends up as 1=こ1=さん.
        TestSupport::WriteBytes(
            ListFile(), Cp932(SpreadsheetList(35)
                                  .replace(QStringLiteral("\t姓\t名"), QString())
                                  .replace(u'\t', u'=')
                                  .replace(QStringLiteral("出席番号"), QStringLiteral("[名簿]"))));
        ClassListEditor* editor = Open();
        QCOMPARE(editor->LineCount(), 35);
        // With a list present the focus starts on the first name, not on ついか as it does for an
        // empty list.
        QCOMPARE(editor->focusWidget(), editor->NameBox(1));
        QStringList reached;
        // Going backwards from the first name passes its number box, then けす, then ついか: three
        // presses, however long the list is.
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(editor->focusWidget(), Qt::Key_Backtab);
            reached << editor->focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{QStringLiteral("Text1(0)"), QStringLiteral("けす"),
                                       QStringLiteral("ついか")}));
        // Past the last line's name the other buttons follow, and then ついか again.
        editor->NameBox(35)->setFocus();
        for (const char* next : {"うえへ", "したへ", "はりつけ", "Text3", "Command3", "Command2",
                                 "Command4", "ついか"}) {
            QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
            QCOMPARE(editor->focusWidget()->objectName(), QString::fromUtf8(next));
        }
    }

    // A list pasted from a spreadsheet: the same refusals as saving, every bad line named by its
    // line in the pasted text, nothing changed until the whole paste is good.
    void pastedListIsCheckedLineByLine() {
        TestSupport::WriteBytes(ListFile(), Cp932(QStringLiteral("[名簿]\r\n40=まえの　こ\r\n")));
        ClassListEditor* editor = Open();
        QString list = SpreadsheetList(35);
        // Child 9's number typed with a letter O; child 20 typed as child 3 with a plain space.
        list.replace(QStringLiteral("\n9\tこ9"), QStringLiteral("\n9O\tこ9"))
            .replace(QStringLiteral("20\tこ20\tさん"), QStringLiteral("20\tこ3 さん"));
        // The clipboard has to be filled before the press, because はりつけ reads it then.
        QGuiApplication::clipboard()->setText(list);
        boxes_->answers = {Toolkit::kMsgNo, Toolkit::kMsgOk};
        Press(QStringLiteral("はりつけ"));
        QCOMPARE(boxes_->calls.size(), std::size_t{2});
        // The question comes before the lines are checked, so the teacher answers it even for a
        // paste that is refused afterwards.
        QCOMPARE(boxes_->calls[0].text,
                 QStringLiteral("いまの名簿を、はりつける 35人と いれかえますか？\r"
                                "「いいえ」なら、いまの名簿の あとに つけたします。"));
        QCOMPARE(boxes_->calls[1].text,
                 QStringLiteral("はりつけられない行があります。名簿は かわっていません。\r\r"
                                "10行目：出席番号は 1 から 99 までの数字にしてください。\r"
                                "21行目：名前が はりつける 4行目と同じです。"));
        QCOMPARE(boxes_->calls[1].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(editor->LineCount(), 1);
        QCOMPARE(editor->NameBox(1)->text(), QStringLiteral("まえの　こ"));

        // Mended, it goes after the list; a second paste may take the list's place instead.
        QGuiApplication::clipboard()->setText(SpreadsheetList(35));
        boxes_->answers = {Toolkit::kMsgNo};
        Press(QStringLiteral("はりつけ"));
        QCOMPARE(editor->LineCount(), 36);
        QCOMPARE(editor->NumberBox(2)->text(), QStringLiteral("1"));
        QCOMPARE(editor->NameBox(2)->text(), QStringLiteral("こ1　さん"));
        QCOMPARE(editor->focusWidget(), editor->NameBox(2));
        QCOMPARE(editor->NameBox(36)->text(), QStringLiteral("こ35　さん"));
        // With はい the same 35 children are no clash, because the list they would clash with is the
        // one being replaced.
        boxes_->answers = {Toolkit::kMsgYes};
        Press(QStringLiteral("はりつけ"));
        QCOMPARE(editor->LineCount(), 35);
        Press(QStringLiteral("Command3"));
        QCOMPARE(Module1::LoadClassList(Module1::AppDir).size(), std::size_t{35});
        QCOMPARE(Module1::LoadClassList(Module1::AppDir).back().name, QStringLiteral("こ35　さん"));
    }

    void pasteRefusals_data() {
        // The list already holds one child under number 40, and the expected messages build on
        // that.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QTest::newRow("the list's own number")
            << "1,あおき\n2,いとう\n40,うえだ"
            << "はりつけられない行があります。名簿は かわっていません。\r\r"
               "3行目：出席番号が 名簿の 1行目と同じです。";
        QTest::newRow("names only, a blank line kept in the count")
            << "あおき\n\nいとう"
            << "はりつけられない行があります。名簿は かわっていません。\r\r"
               "1行目：出席番号がありません。\r3行目：出席番号がありません。";
        // 45 children would fit on their own; added to the one on the list they make 46.
        QTest::newRow("more than a class") << SpreadsheetList(45)
                                           << "名簿は 45人までです。はりつけると 46人になります。"
                                              "名簿は かわっていません。";
        QTest::newRow("nothing to paste")
            << " \r\n"
            << "はりつける名簿がありません。1行に 出席番号と名前を、タブかコンマで区切って "
               "コピーしてください。";
    }
    void pasteRefusals() {
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        TestSupport::WriteBytes(ListFile(), Cp932(QStringLiteral("[名簿]\r\n40=まえの　こ\r\n")));
        ClassListEditor* editor = Open();
        QGuiApplication::clipboard()->setText(pasted);
        // いいえ adds to the list instead of replacing it, which is what brings out the clash with 40
        // and the count of 46. The second reply closes the refusal.
        boxes_->answers = {Toolkit::kMsgNo, Toolkit::kMsgOk};
        Press(QStringLiteral("はりつけ"));
        QCOMPARE(boxes_->calls.back().text, message);
        QCOMPARE(editor->LineCount(), 1);
    }

    // What the file would keep differently is shown as it will be kept, as it is typed; two names
    // that read the same are one name.
    void namesShowHowTheyAreKept() {
        ClassListEditor* editor = Open();
        // The name is typed with a plain space and a wave dash (U+301C). The box must change them
        // to a full-width space and the full-width tilde (U+FF5E), the character that Windows code
        // page 932 holds in that place.
        AddLines(editor, {QStringLiteral("1|いとう　さくら"), QStringLiteral("2|やまだ 〜")});
        QCOMPARE(editor->NameBox(2)->text(), QStringLiteral("やまだ　～"));
        TypeInto(editor->NameBox(2), QStringLiteral("いとう  さくら"));
        Press(QStringLiteral("Command3"));
        QCOMPARE(boxes_->calls.back().text,
                 QStringLiteral("名前が 1行目と同じです。\r\r＊＊＊　2行目　＊＊＊"));
        TypeInto(editor->NameBox(2), QStringLiteral("やまだ　〜"));
        Press(QStringLiteral("Command3"));
        QCOMPARE(ReadBytes(ListFile()),
                 Cp932(QStringLiteral("[名簿]\r\n1=いとう　さくら\r\n2=やまだ　～\r\n")));
    }

    // 保存しないでもどる asks only when something was changed; Esc is the same button.
    void leavingWithoutSaving_data() {
        // answer matters just in the rows with a change; the 0 in the others is a filler, as no
        // question may appear there.
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("only looked") << false << false << 0 << true;
        QTest::newRow("only looked, Esc") << false << true << 0 << true;
        QTest::newRow("changed, stays") << true << false << Toolkit::kMsgNo << false;
        QTest::newRow("changed, leaves") << true << true << Toolkit::kMsgYes << true;
    }
    void leavingWithoutSaving() {
        QFETCH(bool, change);
        QFETCH(bool, escape);
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        const QByteArray before = Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n"));
        TestSupport::WriteBytes(ListFile(), before);
        ClassListEditor* editor = Open();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        if (change) {
            TypeInto(editor->NameBox(1), QStringLiteral("あおき　はると"));
            boxes_->answers = {answer};
        }
        if (escape) {
            QTest::keyClick(editor->focusWidget(), Qt::Key_Escape);
            // Esc presses the button through the keyboard, and the screen changes once the pending
            // events have run.
            TestSupport::Settle();
        } else {
            Press(QStringLiteral("Command4"));
        }
        // The unsigned 1u and 0u are needed: a plain int that is not a constant would be a
        // narrowing conversion inside the braces, which C++ rejects.
        QCOMPARE(boxes_->calls.size(), std::size_t{change ? 1u : 0u});
        if (change) {
            QCOMPARE(boxes_->calls[0].text, QStringLiteral("保存しないで もどりますか？"));
        }
        QCOMPARE(Toolkit::Loaded(Toolkit::kClassListEditor) == nullptr, leaves);
        // The file stays the same in all four rows, whether the teacher leaves or not.
        QCOMPARE(ReadBytes(ListFile()), before);
    }

    void closeBoxIsRefused() {
        ClassListEditor* editor = Open();
        // The close event has to be refused even though nothing was changed, so the window's own
        // close box is no way around the buttons.
        QVERIFY(!editor->close());
        QCOMPARE(Editor(), editor);
    }

    void unwritableListIsTold() {
        TestSupport::WriteBytes(ListFile(), Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n")));
        // Set before opening: the editor can still read the list, and the lack of write permission
        // shows up when saving.
        QVERIFY(QFile::setPermissions(ListFile(), QFile::ReadOwner));
        ClassListEditor* editor = Open();
        TypeInto(editor->NameBox(1), QStringLiteral("あおき　はると"));
        Press(QStringLiteral("Command3"));
        QCOMPARE(
            boxes_->calls.back().text,
            QStringLiteral("名簿を保存できませんでした。ファイル meibo.ini に書き込めません。"));
        // A failed write must leave the old list whole, not emptied or cut short.
        QCOMPARE(ReadBytes(ListFile()), Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n")));
    }
};

QTEST_MAIN(ClassListEditorTest)
#include "test_class_list_editor.moc"
