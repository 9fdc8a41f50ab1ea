// かず設定 as the teacher meets it: the 0 < Xmin <= Xmax <= 10 check on the drills' own reading,
// its one message, and what lands in kazu.ini.

#include "drill/count_range.h"
#include "editors/number_editor.h"
#include "toolkit/screen_names.h"

#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher_support.h"

#include <QFile>
#include <QLabel>
#include <QTest>

using Editors::NumberEditor;
using TestSupport::Cp932;
using TestSupport::ReadBytes;
using TestSupport::SetLine;

namespace {

// A refusal adds the line naming the set to this text, while the success message below stands
// alone.
const QString kError = QStringLiteral("問題設定エラーです。設定を確認してください");
const QString kSaved = QStringLiteral("問題設定にエラーはありませんでした。設定は保存されました。");

// The path is built at each call, so it follows AppDir as it is at that moment. A constant would
// keep the value from program start.
QString KazuFile() {
    return Module1::AppDir + QStringLiteral("kazu.ini");
}

} // namespace

// A typed text can be in three places: the editor's copy from EditedRecords(), the drills' records
// in KazuSections, and kazu.ini. The tests type through Box(set, field), press save or return, and
// check which of the three changed. A good save brings them into line, while a refusal leaves the
// typed text in the editor's copy alone. Sets count from 1 in the boxes and messages but from 0 in
// the records, so Box(3, 1) belongs to KazuSections[2].values[1].
class NumberEditorTest : public QObject {
    Q_OBJECT
    NumberEditor* Open() {
        return qobject_cast<NumberEditor*>(Toolkit::Show(Toolkit::kNumberEditor));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::EditorFixture::RegisterScreens(); }
    void init() { fixture_.Fresh(); }
    void cleanup() { fixture_.Clear(); }

    void showsTheRecordsInMemory() {
        NumberEditor* editor = Open();
        QCOMPARE(editor->windowTitle(), QStringLiteral("かず問題設定画面"));
        QCOMPARE(editor->findChild<QLabel*>("Label7")->text(),
                 QStringLiteral("かず　問題設定画面"));
        QCOMPARE(editor->findChild<QLabel*>("Label1(6)")->text(), QStringLiteral("１"));
        QCOMPARE(editor->findChild<QLabel*>("Label4(6)")->text(), QStringLiteral("4"));
        QCOMPARE(editor->findChild<QLabel*>("Label2(7)")->text(), QStringLiteral("Ｘmin"));
        QCOMPARE(editor->findChild<QLabel*>("Label2(0)")->text(), QStringLiteral("～"));
        QCOMPARE(editor->SaveButton()->objectName(), QStringLiteral("Command3"));
        QCOMPARE(editor->ReturnButton()->text(), QStringLiteral("保存してもどる"));
        for (int s = 1; s <= 5; ++s) {
            // Fields 0 to 2 are the title, Xmin and Xmax. Text4(2), for example, must show
            // KazuSections[3].values[2].
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(s).arg(i))
                             ->text(),
                         Module1::KazuSections[static_cast<std::size_t>(s - 1)].values[i]);
            }
        }
        QVERIFY(!editor->close());
    }

    void validSaveWritesFiveSectionsInOrder_data() {
        QTest::addColumn<bool>("returning");
        QTest::newRow("save") << false;
        QTest::newRow("save and return") << true;
    }
    void validSaveWritesFiveSectionsInOrder() {
        QFETCH(bool, returning);
        TestSupport::MessageBoxRecorder boxes;
        TestSupport::WriteBytes(KazuFile(), {}); // every write appends: the file shows the order
        NumberEditor* editor = Open();
        // The blanks at both ends and the full-width one in the middle are there to show that a
        // title is stored untrimmed.
        TestSupport::TypeInto(editor->Box(2, 0), QStringLiteral("  ならべて　かぞえよう "));
        TestSupport::TypeInto(editor->Box(2, 1), "10");
        TestSupport::TypeInto(editor->Box(2, 2), "10");
        QTest::mouseClick(returning ? editor->ReturnButton() : editor->SaveButton(),
                          Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, kSaved);
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::OkOnly);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
        // The expected bytes are built from the drills' records after the save, so this proves
        // that memory and file agree, in order and line endings as well.
        QByteArray expected;
        for (const Module1::IniSection& s : Module1::KazuSections) {
            expected += Cp932("[" + s.name + "]\r\n");
            for (int k = 0; k < s.count; ++k) {
                expected += Cp932(s.keys[k] + "=" + s.values[k] + "\r\n");
            }
        }
        // The comparison with memory would also pass if both had lost the blanks, so the typed
        // title is looked for separately.
        QVERIFY(expected.contains(Cp932(QStringLiteral("=  ならべて　かぞえよう \r\n"))));
        QCOMPARE(ReadBytes(KazuFile()), expected);
        // Both lines work in both directions: the editor is gone and the menu is open exactly when
        // the return button was pressed.
        QCOMPARE(Toolkit::Loaded(Toolkit::kNumberEditor) == nullptr, returning);
        QCOMPARE(Toolkit::Loaded(TestSupport::EditorFixture::kMenu) != nullptr, returning);
    }

    // A set passes when both texts read as whole numbers and fit 0 < Xmin <= Xmax <= 10. The two
    // ends and a single-value range are allowed.
    void rangeCheck_data() {
        QTest::addColumn<QString>("xMin");
        QTest::addColumn<QString>("xMax");
        QTest::addColumn<bool>("passes");
        QTest::newRow("1 to 10") << "1"
                                 << "10" << true;
        QTest::newRow("10 to 10") << "10"
                                  << "10" << true;
        // A blank in front and a zero fraction do not change the number, so these read as 2 and 5.
        QTest::newRow("blank before, decimal zero after") << " 2"
                                                          << "5.0" << true;
        QTest::newRow("Xmin 0") << "0"
                                << "3" << false;
        QTest::newRow("Xmin above Xmax") << "5"
                                         << "4" << false;
        QTest::newRow("Xmax 11") << "3"
                                 << "11" << false;
        QTest::newRow("empty Xmin") << ""
                                    << "5" << false;
        QTest::newRow("letters only") << "abc"
                                      << "5" << false;
        // 0.4 is above zero as typed, but the drills would play it as 0, so the check has to go by
        // their reading.
        QTest::newRow("fraction the drills read as 0") << "0.4"
                                                       << "3" << false;
        // 2.5 to 3 looks like a proper range, yet the drills would round 2.5 to a whole number the
        // teacher did not type.
        QTest::newRow("fraction the drills round") << "2.5"
                                                   << "3" << false;
        // A reader that stops at the first letter would take 5 from this and let it through, so
        // the rest of the text must count too.
        QTest::newRow("number followed by letters") << "5abc"
                                                    << "6" << false;
        QTest::newRow("Xmax followed by letters") << "2"
                                                  << "5こ" << false;
    }
    void rangeCheck() {
        QFETCH(QString, xMin);
        QFETCH(QString, xMax);
        QFETCH(bool, passes);
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(KazuFile());
        // This is a copy of set 3, the set typed into below, kept to show that a refusal leaves
        // the drills' record alone.
        const Module1::IniSection before = Module1::KazuSections[2];
        NumberEditor* editor = Open();
        TestSupport::TypeInto(editor->Box(3, 1), xMin);
        TestSupport::TypeInto(editor->Box(3, 2), xMax);
        QTest::mouseClick(editor->ReturnButton(), Qt::LeftButton);
        // A good save shows its one message and leaves. A refusal shows the error and then the
        // leave question, two in all.
        QCOMPARE(boxes.calls.size(), TestSupport::BoxesAfterRefusal(!passes));
        // The typed texts are in the editor's copy either way, in the drills' records once saved.
        const Module1::IniSection& kept =
            passes ? Module1::KazuSections[2] : editor->EditedRecords()[2];
        // The text is kept as typed, not as read: " 2" stays " 2" and "5.0" stays "5.0".
        QCOMPARE(kept.values[1], xMin);
        QCOMPARE(kept.values[2], xMax);
        if (!passes) {
            QCOMPARE(Module1::KazuSections[2].values, before.values);
        }
        if (passes) {
            QCOMPARE(boxes.calls[0].text, kSaved);
            QVERIFY(Toolkit::Loaded(Toolkit::kNumberEditor) == nullptr);
            return;
        }
        QCOMPARE(boxes.calls[0].text, kError + SetLine(3));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(ReadBytes(KazuFile()), shipped);
        QCOMPARE(Toolkit::Loaded(Toolkit::kNumberEditor), editor);
    }

    void onlyTheFirstFailingSetIsNamed_thenTheNextGoodSaveWritesTypedTexts() {
        TestSupport::MessageBoxRecorder boxes;
        NumberEditor* editor = Open();
        TestSupport::TypeInto(editor->Box(1, 0), QStringLiteral("かぞえてみよう"));
        // Set 4 is spoiled before set 2, yet the message must name set 2. The check goes by set
        // number, not by the order of typing.
        TestSupport::TypeInto(editor->Box(4, 2), "12");
        TestSupport::TypeInto(editor->Box(2, 1), "0");
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, kError + SetLine(2));
        TestSupport::TypeInto(editor->Box(2, 1), "1");
        TestSupport::TypeInto(editor->Box(4, 2), "9");
        // The title of set 1 is not typed again, so finding it in the file shows that the refusal
        // kept it in the editor.
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[1].text, kSaved);
        // Reading into a fresh array tests what is in the file, not what the program still holds
        // in memory.
        Module1::SectionArray reread;
        Module1::LoadIniFile(reread, KazuFile());
        QCOMPARE(reread[0].values[0], QStringLiteral("かぞえてみよう"));
        QCOMPARE(reread[3].values[2], QStringLiteral("9"));
    }

    void aSavedSetIsWhatTheNextGameReads() {
        TestSupport::MessageBoxRecorder boxes;
        NumberEditor* editor = Open();
        TestSupport::TypeInto(editor->Box(4, 0), QStringLiteral("みっつ　だけ"));
        TestSupport::TypeInto(editor->Box(4, 1), "3");
        TestSupport::TypeInto(editor->Box(4, 2), "3");
        QTest::mouseClick(editor->ReturnButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        // Index 3 is the fourth set. LoadDrillSettings() is not called in between, so the save
        // itself must have renewed what the drills read.
        const Module1::CountRange range = Module1::ReadCountRange(3, 10);
        QCOMPARE(range.min, std::int16_t{3});
        QCOMPARE(range.max, std::int16_t{3});
        QCOMPARE(Module1::CountDrillTitle(3), QStringLiteral("みっつ　だけ"));
    }

    void failedWriteIsReported() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(KazuFile());
        // Taking away the write permission makes the values pass the check and the write fail.
        QVERIFY(QFile::setPermissions(KazuFile(), QFile::ReadOwner));
        NumberEditor* editor = Open();
        TestSupport::TypeInto(editor->Box(5, 0), QStringLiteral("いくつ　かな"));
        QTest::mouseClick(editor->ReturnButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(
            boxes.calls[0].text,
            QStringLiteral("設定を保存できませんでした。ファイル kazu.ini に書き込めません。"));
        QCOMPARE(boxes.calls[1].text, TestSupport::kLeaveQuestion);
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(ReadBytes(KazuFile()), shipped);
        // The typed title survives in the editor, so the teacher can try again, but the drills
        // must not play a set that was not stored.
        QCOMPARE(editor->EditedRecords()[4].values[0], QStringLiteral("いくつ　かな"));
        QVERIFY(Module1::KazuSections[4].values[0] != QStringLiteral("いくつ　かな"));
        QCOMPARE(Toolkit::Loaded(Toolkit::kNumberEditor), editor);
    }

    void titleThatCodePage932CannotStoreIsRefused() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray shipped = ReadBytes(KazuFile());
        NumberEditor* editor = Open();
        // The apple is not in code page 932. It takes two QChar units in a QString, and the
        // message has to quote both together to show the character whole.
        TestSupport::TypeInto(editor->Box(4, 0), QStringLiteral("りんご🍎"));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("保存できない文字「🍎」があります。ほかの文字に書きかえてください") +
                     SetLine(4));
        QCOMPARE(ReadBytes(KazuFile()), shipped);
    }

    void shortRecordsAreFilledOnSave() {
        TestSupport::MessageBoxRecorder boxes;
        // This file has one section with one of its three entries, so the other entries and the
        // other four sets are missing.
        TestSupport::WriteBytes(KazuFile(),
                                Cp932(QStringLiteral("[kazoeyou]\r\ntitle=かぞえよう\r\n")));
        // The records in memory are from before the file was replaced, so they are loaded again
        // for the editor to meet the short ones.
        Module1::LoadDrillSettings();
        NumberEditor* editor = Open();
        QCOMPARE(editor->Box(1, 1)->text(), QString());
        // An empty Xmin is refused, so each of the five sets needs a range before the save can
        // pass.
        for (int s = 1; s <= 5; ++s) {
            TestSupport::TypeInto(editor->Box(s, 1), "1");
            TestSupport::TypeInto(editor->Box(s, 2), "5");
        }
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, kSaved);
        Module1::SectionArray reread;
        QCOMPARE(Module1::LoadIniFile(reread, KazuFile()), 5);
        // The missing keys are filled in with their exact spelling: the X of Ｘmin is full-width
        // and the X of Xmax is not.
        QCOMPARE(reread[0].keys, (QStringList{"title", "Ｘmin", "Xmax"}));
        // No title was typed for set 5, so this also shows that an empty title is accepted and
        // written.
        QCOMPARE(reread[4].values, (QStringList{"", "1", "5"}));
    }

private:
    TestSupport::EditorFixture fixture_;
};

QTEST_MAIN(NumberEditorTest)
#include "test_number_editor.moc"
