// What an editor's save does to the file when things go wrong: a full disk or a title too long
// is reported and leaves the file wholly old, a teacher can always leave after a refusal, and a
// set saved without a swap flag opens as a drill.

#include "arithmetic/arithmetic_screens.h"
#include "editors/arithmetic_editor.h"
#include "editors/number_editor.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "teacher_support.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using TestSupport::ReadBytes;
using TestSupport::SetLine;

namespace {

QPushButton* Button(QWidget* screen, const QString& name) {
    return TestSupport::Find<QPushButton>(screen, name);
}

// Hidden files are listed too, so a leftover temporary file would show up when a test compares the
// listing before and after a save. QDir sorts by name by default, which lets two listings be
// compared directly.
QStringList FolderFiles() {
    return QDir(Module1::AppDir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Each test drives a real editor with typed text and mouse clicks, then compares the bytes on
// disk, the recorded message boxes and the loaded screens with what they were before. Qt Test
// calls init() and cleanup() around every data row, not just every test function, so each row gets
// its own Fresh() and Clear().
class EditorSavesTest : public QObject {
    Q_OBJECT
    Editors::ProblemSetEditor* Open(const QString& screen) {
        // The cast gives null for a screen that is not a ProblemSetEditor, and callers use the
        // result at once, so pass only the names of such editors.
        return qobject_cast<Editors::ProblemSetEditor*>(Toolkit::Show(screen));
    }

private Q_SLOTS:
    void initTestCase() {
        // Registration happens once, before any row runs. The arithmetic screens are needed as
        // well because the swap flag test goes through a menu to a card screen.
        TestSupport::EditorFixture::RegisterScreens();
        Arithmetic::RegisterArithmeticScreens();
    }
    void init() { fixture_.Fresh(); }
    void cleanup() { fixture_.Clear(); }

    void fullDiskIsReportedAndLeavesTheFileWhole_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("returning");
        QTest::newRow("addition, save") << "たしざん設定"
                                        << "tashizan.ini" << false;
        QTest::newRow("numbers, return") << "かず設定"
                                         << "kazu.ini" << true;
    }
    void fullDiskIsReportedAndLeavesTheFileWhole() {
        QFETCH(QString, screen);
        QFETCH(QString, file);
        QFETCH(bool, returning);
        TestSupport::MessageBoxRecorder boxes;
        // The bytes and the listing are taken before the editor opens, so a write made by merely
        // opening it would also fail the comparison.
        const QByteArray shipped = ReadBytes(Module1::AppDir + file);
        const QStringList files = FolderFiles();
        Editors::ProblemSetEditor* editor = Open(screen);
        // The first index is the set and column 0 its title: the long title typed into Box(3, 0)
        // in a later test is reported with SetLine(3).
        TestSupport::TypeInto(editor->Box(1, 0), QStringLiteral("あたらしい"));
        {
            // The inner block confines the limit to the click, so the checks that follow run
            // without it.
            const TestSupport::FileSizeLimit full(64);
            QTest::mouseClick(returning ? editor->ReturnButton() : editor->SaveButton(),
                              Qt::LeftButton);
        }
        // Leaving by the return button can bring up a different number of boxes than saving, but
        // in both cases the first one is the error.
        QCOMPARE(boxes.calls.size(), TestSupport::BoxesAfterRefusal(returning));
        QCOMPARE(boxes.calls[0].text, QStringLiteral("設定を保存できませんでした。ファイル ") +
                                          file + QStringLiteral(" に書き込めません。"));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(ReadBytes(Module1::AppDir + file), shipped);
        QCOMPARE(FolderFiles(), files);
        // The same pointer must come back: the editor stayed loaded with its typed text and was
        // not closed and opened again.
        QCOMPARE(Toolkit::Loaded(screen), editor);
    }

    void failureMessageNamesTheCause_data() {
        // The enum travels as an int, which QFETCH handles without a metatype declaration for the
        // enum.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("file") << int(Module1::IniWriteResult::IoError)
                              << QStringLiteral("ファイル kazu.ini に書き込めません。");
        QTest::newRow("folder") << int(Module1::IniWriteResult::FolderNotWritable)
                                << QStringLiteral("フォルダ %1 に書き込めません。");
        QTest::newRow("too long") << int(Module1::IniWriteResult::TooLong)
                                  << QStringLiteral("タイトルが長すぎます。短くしてください。");
        QTest::newRow("a planted link")
            << int(Module1::IniWriteResult::LinkRefused)
            << QStringLiteral("ファイル kazu.ini が、ほかの場所へのリンクになっています。"
                              "だれかが置いたリンクかもしれないので、書き込みません。"
                              "リンクを消してから、もう一度保存してください。");
    }
    void failureMessageNamesTheCause() {
        QFETCH(int, result);
        QFETCH(QString, message);
        // With -1 the expected texts carry no set line, unlike the message for set 3 in the next
        // test.
        const Editors::WriteFailure failure{static_cast<Module1::IniWriteResult>(result), -1};
        // The folder is filled in here because the _data function runs before init(). Only the
        // text with %1 goes through arg(), which would warn about a string that has no marker.
        QCOMPARE(Editors::WriteFailureMessage(failure, QStringLiteral("kazu.ini")),
                 message.contains(QStringLiteral("%1")) ? message.arg(Module1::AppDir) : message);
    }

    void titleTooLongLeavesEveryOtherSetOld() {
        TestSupport::MessageBoxRecorder boxes;
        const QString file = Module1::AppDir + QStringLiteral("tashizan.ini");
        const QByteArray shipped = ReadBytes(file);
        Editors::ProblemSetEditor* editor = Open(QStringLiteral("たしざん設定"));
        // This edit is acceptable by itself and comes before the refused one, so it would reach
        // the file if sets were written one at a time.
        TestSupport::TypeInto(editor->Box(1, 0), QStringLiteral("あたらしい"));
        TestSupport::TypeInto(editor->Box(3, 0), QString(20000, QChar(u'あ')));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(
            boxes.calls[0].text,
            QStringLiteral("設定を保存できませんでした。タイトルが長すぎます。短くしてください。") +
                SetLine(3));
        QCOMPARE(ReadBytes(file), shipped);
    }

    void teacherCanLeaveAfterARefusal_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("readOnly"); // else a contradictory set
        QTest::newRow("addition, contradiction") << "たしざん設定" << false;
        QTest::newRow("subtraction, read-only file") << "ひきざん設定" << true;
        QTest::newRow("numbers, range") << "かず設定" << false;
    }
    void teacherCanLeaveAfterARefusal() {
        QFETCH(QString, screen);
        QFETCH(bool, readOnly);
        TestSupport::MessageBoxRecorder boxes;
        Editors::ProblemSetEditor* editor = Open(screen);
        const Module1::SectionArray* sections = screen == QStringLiteral("かず設定")
                                                    ? &Module1::KazuSections
                                                    : &Module1::TashizanSections;
        if (screen == QStringLiteral("ひきざん設定")) {
            sections = &Module1::HikizanSections;
        }
        // This is a copy, while the pointer still refers to the live sections, so the loop at the
        // end can tell whether a refused edit stayed in memory.
        const Module1::SectionArray before = *sections;
        const QStringList files = FolderFiles();
        // Every file in the folder is remembered, not only the editor's own, so a stray write to
        // another settings file is caught too.
        QMap<QString, QByteArray> bytes;
        for (const QString& f : files) {
            bytes.insert(f, ReadBytes(Module1::AppDir + f));
        }
        TestSupport::TypeInto(editor->Box(2, 0), QStringLiteral("かきかけ"));
        if (readOnly) {
            QVERIFY(QFile::setPermissions(Module1::AppDir + QStringLiteral("hikizan.ini"),
                                          QFile::ReadOwner));
        } else {
            TestSupport::TypeInto(editor->Box(2, 1), QStringLiteral("0"));
            TestSupport::TypeInto(editor->Box(2, 2), QStringLiteral("50"));
            // The addition row types 0, 50, -5 and -9, the numbers row only 0 and 50. The
            // subtraction row types none of these, as its refusal comes from the file permissions.
            if (screen != QStringLiteral("かず設定")) {
                TestSupport::TypeInto(editor->Box(2, 5), QStringLiteral("-5"));
                TestSupport::TypeInto(editor->Box(2, 6), QStringLiteral("-9"));
            }
        }
        // The close box stays refused.
        QVERIFY(!editor->close());

        // いいえ: the editor stays with the typed values.
        QTest::mouseClick(editor->ReturnButton(), Qt::LeftButton);
        // The recorder has been counting since before the editor opened, so exactly two boxes also
        // shows that the refused close() brought up none. A failed QCOMPARE returns from the test,
        // which protects the indexing below.
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[1].text, TestSupport::kLeaveQuestion);
        QCOMPARE(boxes.calls[1].style, Toolkit::MsgStyle::InfoYesNo);
        QCOMPARE(Toolkit::Loaded(screen), editor);
        QCOMPARE(editor->Box(2, 0)->text(), QStringLiteral("かきかけ"));

        // はい: back to the settings menu, nothing written, memory as the file has it.
        boxes.answers = {Toolkit::kMsgOk, Toolkit::kMsgYes};
        QTest::mouseClick(editor->ReturnButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{4});
        QVERIFY(Toolkit::Loaded(screen) == nullptr);
        QVERIFY(Toolkit::Loaded(TestSupport::EditorFixture::kMenu) != nullptr);
        QCOMPARE(FolderFiles(), files);
        for (const QString& f : files) {
            QCOMPARE(ReadBytes(Module1::AppDir + f), bytes.value(f));
        }
        // The sizes must match before the loop, which indexes both arrays by the old size.
        QCOMPARE(sections->size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            QCOMPARE((*sections)[i].values, before[i].values);
        }
    }

    void setSavedWithoutSwapFlagOpensAsDrill_data() {
        QTest::addColumn<QString>("editorName");
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QString>("file");
        QTest::newRow("subtraction") << "ひきざん設定"
                                     << "ひきざん"
                                     << "hikizan.ini";
        QTest::newRow("relation") << "かんけい設定"
                                  << "かんけい"
                                  << "kankei.ini";
    }
    void setSavedWithoutSwapFlagOpensAsDrill() {
        QFETCH(QString, editorName);
        QFETCH(QString, menuName);
        QFETCH(QString, file);
        // A hand-written file: sets of seven entries, and one junk flag the editor keeps.
        const QString path = Module1::AppDir + file;
        QByteArray text = ReadBytes(path);
        // Splitting at the newline leaves any carriage return on its line, so adding the newline
        // back restores the original ending. A final newline yields one empty last piece, which
        // the filter drops.
        QList<QByteArray> lines = text.split('\n');
        QByteArray cut;
        for (const QByteArray& line : lines) {
            if (!line.startsWith("swap=") && !line.isEmpty()) {
                cut += line + '\n';
            }
        }
        cut += "swap=x\r\n"; // set 5 is the last section
        TestSupport::WriteBytes(path, cut);
        // The file was changed behind the program's back, so the settings in memory must be loaded
        // again before the menu is shown.
        Module1::LoadDrillSettings();

        // The menu reads the missing flag as 0, as the editor does.
        QWidget* menu = Toolkit::Show(menuName);
        QTest::mouseClick(Button(menu, QStringLiteral("Command2(1)")), Qt::LeftButton);
        QTest::mouseClick(Button(menu, QStringLiteral("カードボタン")), Qt::LeftButton);
        QVERIFY(Toolkit::Loaded(menuName == QStringLiteral("かんけい")
                                    ? QStringLiteral("カード1")
                                    : QStringLiteral("カード")) != nullptr);
        Toolkit::UnloadAll();

        TestSupport::MessageBoxRecorder boxes;
        Editors::ProblemSetEditor* editor = Open(editorName);
        // Nothing is typed first, so any difference in the file comes from the save itself.
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
        // Reading into a local array checks what reached the file, not what the program holds in
        // memory.
        Module1::SectionArray reread;
        QCOMPARE(Module1::LoadIniFile(reread, path), 5);
        // Sets 1 to 4 went in with seven values and must come back with eight, the added one being
        // "0" at index 7.
        for (int s = 0; s < 4; ++s) {
            QCOMPARE(reread[static_cast<std::size_t>(s)].values.size(), qsizetype{8});
            QCOMPARE(reread[static_cast<std::size_t>(s)].values[7], QStringLiteral("0"));
        }
        // An existing eighth entry stays as loaded.
        QCOMPARE(reread[4].values[7], QStringLiteral("x"));
    }

private:
    TestSupport::EditorFixture fixture_;
};

// Q_OBJECT in a .cpp file requires including the generated .moc at the end, after the class is
// defined.
QTEST_MAIN(EditorSavesTest)
#include "test_editor_saves.moc"
