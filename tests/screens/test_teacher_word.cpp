// The teacher's password as teacher and child meet it: without one the settings button opens the
// settings menu as always; set in あいことば設定, it is asked for before 設定 opens, a wrong word
// opens nothing, the right one opens the menu; cleared, 設定 opens as before. What is kept is a
// salted hash, in a file only the teacher may write; a word file anyone could have written
// locks nobody out.

#include "screens/screens.h"
#include "screens/settings_menu.h"
#include "screens/teacher_word_screens.h"
#include "settings/settings_state.h"
#include "settings/teacher_word.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <sys/stat.h>

using Screens::TeacherWordGate;
using Screens::TeacherWordSettings;
using TestSupport::Settle;

namespace {

const QString kWord = QStringLiteral("さくら2025");

QString WordFile() {
    return Module1::AppDir + Module1::kTeacherWordFile;
}

// The start screen's settings button, as the child or the teacher presses it.
Toolkit::Screen* PressSettings() {
    Screens::OpenSettings();
    Settle();
    if (auto* gate = Toolkit::Loaded(Toolkit::kTeacherWordGate); gate && gate->isVisible()) {
        return gate;
    }
    return Toolkit::Loaded(Toolkit::kSettingsMenu);
}

// The lines a label's text is drawn in, without the marks that only steer the breaks.
QStringList LinesOf(const QLabel* label) {
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    QStringList lines;
    const QStringList paragraphs = label->text().split(u'\n');
    for (const QString& paragraph : paragraphs) {
        QTextLayout part(paragraph, label->font());
        part.setTextOption(option);
        part.beginLayout();
        for (QTextLine line = part.createLine(); line.isValid(); line = part.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            lines << paragraph.mid(line.textStart(), line.textLength())
                         .remove(QChar(0x2060))
                         .remove(QChar(0x200B));
        }
        part.endLayout();
    }
    return lines;
}

} // namespace

class TeacherWordTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;

    TeacherWordSettings* OpenWordSettings() {
        return qobject_cast<TeacherWordSettings*>(Toolkit::Show(Toolkit::kTeacherWordSettings));
    }
    void SetWord(const QString& word, const QString& again) {
        TeacherWordSettings* screen = OpenWordSettings();
        QVERIFY(screen != nullptr);
        TestSupport::Type(screen->NewWordBox(), word);
        TestSupport::Enter(screen->NewWordBox());
        TestSupport::Answer(screen->AgainBox(), again);
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterTeacherScreens();
        Toolkit::RegisterScreen(Toolkit::kStartScreen,
                                [] { return new Toolkit::Screen(Toolkit::kStartScreen); });
    }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Toolkit::Show(Toolkit::kStartScreen);
    }
    void cleanup() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

    void withoutAWordTheSettingsOpenAsAlways() {
        QVERIFY(qobject_cast<Screens::SettingsMenu*>(PressSettings()) != nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kTeacherWordGate) == nullptr);
        QVERIFY(!QFile::exists(WordFile()));
    }

    // Set once, asked for at every opening; a wrong word opens nothing and says so.
    void aWordSetIsAskedForBeforeTheSettingsOpen() {
        TestSupport::MessageBoxRecorder boxes;
        SetWord(kWord, kWord);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(
            boxes.calls[0].text,
            QStringLiteral("あいことばを きめました。つぎから 設定 をひらくとき、きかれます。"));
        // A salted slow hash in a file only the teacher may write, never the word.
        const QByteArray kept = TestSupport::ReadBytes(WordFile());
        QVERIFY(kept.contains("1=$y$"));
        QVERIFY(!kept.contains(kWord.toUtf8()));
        QVERIFY(!kept.contains(TestSupport::Cp932(kWord)));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(WordFile()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & (S_IWGRP | S_IWOTH)), 0);
        Toolkit::Unload(Toolkit::kTeacherWordSettings);
        Toolkit::Show(Toolkit::kStartScreen);

        auto* gate = qobject_cast<TeacherWordGate*>(PressSettings());
        QVERIFY(gate != nullptr);
        QVERIFY(!Toolkit::Loaded(Toolkit::kStartScreen)->isVisible());
        QCOMPARE(gate->WordBox()->echoMode(), QLineEdit::Password);
        QCOMPARE(gate->focusWidget(), gate->WordBox());
        TestSupport::Answer(gate->WordBox(), QStringLiteral("さくら"));
        Settle();
        QCOMPARE(gate->Told()->text(), QStringLiteral("あいことばが ちがいます。"));
        QVERIFY(gate->WordBox()->text().isEmpty());
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);

        // もどる goes back to the start screen.
        QTest::mouseClick(gate->BackButton(), Qt::LeftButton);
        Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kTeacherWordGate) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kStartScreen)->isVisible());

        gate = qobject_cast<TeacherWordGate*>(PressSettings());
        QVERIFY(gate != nullptr);
        TestSupport::Answer(gate->WordBox(), kWord);
        Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kTeacherWordGate) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
    }

    void aNewWordIsCheckedBeforeItIsKept_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty") << QString() << QString()
                               << QStringLiteral("あたらしい あいことばを いれてください。");
        QTest::newRow("typed otherwise the second time")
            << kWord << QStringLiteral("さくら2026")
            << QStringLiteral("ふたつの あいことばが ちがいます。もういちど いれてください。");
    }
    void aNewWordIsCheckedBeforeItIsKept() {
        QFETCH(QString, word);
        QFETCH(QString, again);
        QFETCH(QString, told);
        TestSupport::MessageBoxRecorder boxes;
        SetWord(word, again);
        auto* screen = Toolkit::LoadedAs<TeacherWordSettings>(Toolkit::kTeacherWordSettings);
        QCOMPARE(screen->Told()->text(), told);
        QVERIFY(boxes.calls.empty());
        QVERIFY(!QFile::exists(WordFile()));
    }

    // Cleared after a yes, 設定 opens without a word again; a no keeps it.
    void aClearedWordOpensTheSettingsAgain() {
        QCOMPARE(Module1::SetTeacherWord(Module1::AppDir, kWord), Module1::IniWriteResult::Ok);
        TeacherWordSettings* screen = OpenWordSettings();
        QVERIFY(screen->ClearButton()->isEnabled());
        TestSupport::MessageBoxRecorder boxes;
        boxes.answers = {Toolkit::kMsgNo, Toolkit::kMsgYes};
        QTest::mouseClick(screen->ClearButton(), Qt::LeftButton);
        QVERIFY(QFile::exists(WordFile()));
        QTest::mouseClick(screen->ClearButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[1].style, Toolkit::MsgStyle::InfoYesNo);
        QVERIFY(!QFile::exists(WordFile()));
        QVERIFY(!screen->ClearButton()->isEnabled());
        QVERIFY(
            screen->State()->text().startsWith(QStringLiteral("いまは あいことばが ありません。")));
        Toolkit::Unload(Toolkit::kTeacherWordSettings);
        QVERIFY(qobject_cast<Screens::SettingsMenu*>(PressSettings()) != nullptr);
    }

    // Esc is もどる on both screens: the gate opens nothing, あいことば設定 keeps nothing typed.
    void escapeGoesBack() {
        QCOMPARE(Module1::SetTeacherWord(Module1::AppDir, kWord), Module1::IniWriteResult::Ok);
        auto* gate = qobject_cast<TeacherWordGate*>(PressSettings());
        QVERIFY(gate != nullptr);
        TestSupport::Type(gate->WordBox(), kWord);
        QTest::keyClick(gate->WordBox(), Qt::Key_Escape);
        Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kTeacherWordGate) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kStartScreen)->isVisible());

        // Opened from the settings menu, the window in front.
        Toolkit::Hide(Toolkit::kStartScreen);
        TeacherWordSettings* screen = OpenWordSettings();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        TestSupport::Type(screen->NewWordBox(), QStringLiteral("うめ"));
        TestSupport::Enter(screen->NewWordBox());
        TestSupport::Type(screen->AgainBox(), QStringLiteral("うめ"));
        QTest::keyClick(screen->AgainBox(), Qt::Key_Escape);
        Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kTeacherWordSettings) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
        QVERIFY(Module1::TeacherWordOpens(Module1::AppDir, kWord));
    }

    // The gate's note stands on one line; where a text names the word's file, the line breaks
    // before the path, never inside it, whether a word is set or not.
    void textsBreakWhereTheyRead_data() {
        QTest::addColumn<bool>("set");
        QTest::newRow("no word") << false;
        QTest::newRow("a word set") << true;
    }
    void textsBreakWhereTheyRead() {
        QFETCH(bool, set);
        if (set) {
            QCOMPARE(Module1::SetTeacherWord(Module1::AppDir, kWord), Module1::IniWriteResult::Ok);
            auto* gate = qobject_cast<TeacherWordGate*>(PressSettings());
            QVERIFY(gate != nullptr);
            auto* note = TestSupport::Find<QLabel>(gate, QStringLiteral("Label4"));
            QCOMPARE(LinesOf(note).size(), 1);
            Toolkit::Unload(Toolkit::kTeacherWordGate);
        }
        TeacherWordSettings* screen = OpenWordSettings();
        for (const QString& name : {QStringLiteral("Label2"), QStringLiteral("Label4")}) {
            auto* label = TestSupport::Find<QLabel>(screen, name);
            const QString shown =
                QString(label->text()).remove(QChar(0x2060)).remove(QChar(0x200B));
            // Heard as it stands.
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), shown);
            const qsizetype from = shown.indexOf(u'/');
            QVERIFY2(from > 0, qPrintable(shown));
            const QString path =
                shown.mid(from, shown.indexOf(QStringLiteral(".ini"), from) + 4 - from);
            QVERIFY(path.endsWith(Module1::kTeacherWordFile));
            const QStringList lines = LinesOf(label);
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [&path](const QString& line) { return line.contains(path); }),
                     qPrintable(lines.join(u'|')));
        }
    }

    // A word file that anyone of the group could have written (or a link) is not the
    // teacher's: it guards nothing and locks nobody out.
    void aWordFileOthersCouldWriteIsNotHonoured() {
        QCOMPARE(::chmod(QFile::encodeName(Module1::AppDir).constData(), 02775), 0);
        QCOMPARE(Module1::SetTeacherWord(Module1::AppDir, kWord), Module1::IniWriteResult::Ok);
        QCOMPARE(::chmod(QFile::encodeName(WordFile()).constData(), 0664), 0);
        QVERIFY(!Module1::TeacherWord(Module1::AppDir).set);
        QVERIFY(qobject_cast<Screens::SettingsMenu*>(PressSettings()) != nullptr);
    }
};

QTEST_MAIN(TeacherWordTest)
#include "test_teacher_word.moc"
