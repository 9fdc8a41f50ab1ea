// メッセージ設定 as the teacher meets it: the texts from memory, the save exactly as typed, the
// body that comes back whole after a restart, and a failed save that says so.

#include "drill/module1.h"
#include "editors/editor_screens.h"
#include "editors/message_editor.h"
#include "screens/screens.h"
#include "screens/settings_menu.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher_support.h"
#include "toolkit/geometry.h"
#include "toolkit/screen_names.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

using Editors::MessageEditor;
using TestSupport::Cp932;
using TestSupport::ReadBytes;

namespace {
QString MsgFile() {
    return Module1::AppDir + QStringLiteral("msg.ini");
}
} // namespace

class MessageEditorTest : public QObject {
    Q_OBJECT
    MessageEditor* Open() {
        return qobject_cast<MessageEditor*>(Toolkit::Show(Toolkit::kMessageEditor));
    }
    void TypeBody(MessageEditor* editor, const QString& body) {
        editor->BodyBox()->clear();
        TestSupport::CommitInputMethodText(editor->BodyBox(), body);
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterTeacherScreens();
        Editors::RegisterEditorScreens();
    }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadMessageSettings();
    }
    void cleanup() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

    void showsTheMessageInMemory() {
        Module1::MsgSections[0].values[0] = QStringLiteral("メモリの　タイトル");
        MessageEditor* editor = Open();
        QCOMPARE(editor->windowTitle(), QStringLiteral("メッセージ設定画面"));
        QCOMPARE(editor->TitleBox()->text(), QStringLiteral("メモリの　タイトル"));
        QCOMPARE(editor->BodyBox()->toPlainText(), Module1::MsgSections[0].values[1]);
        QVERIFY(editor->BodyBox()->toPlainText().contains(QLatin1Char('\n')));
        QCOMPARE(editor->TitleBox()->palette().color(QPalette::Base), Toolkit::Bgr(0x00C0FFFF));
        QCOMPARE(editor->TitleBox()->palette().color(QPalette::Text), Toolkit::Bgr(0x00FF0000));
        QCOMPARE(editor->BodyBox()->palette().color(QPalette::Base), Toolkit::Bgr(0x00C0FFC0));
        QCOMPARE(editor->BodyBox()->palette().color(QPalette::Text), Toolkit::Bgr(0x00800000));
        QVERIFY(editor->BodyBox()->font().bold());
        QCOMPARE(editor->SaveButton()->text(), QStringLiteral("設定の保存"));
        QCOMPARE(editor->ReturnButton()->text(), QStringLiteral("もどる"));
        QCOMPARE(
            editor->findChild<QLabel*>("Label6(8)")->text(),
            QStringLiteral("注） ［設定の保存］をおさないでもどると　　　設定は保存されません。"));
        QVERIFY(!editor->close());
        QCOMPARE(Toolkit::Loaded(Toolkit::kMessageEditor), editor);
    }

    void saveWritesTitleAndBodyAsTyped_thenTheyComeBackAfterARestart_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("several lines") << "  きょうの　かだい "
                                       << "１行目\nにぎょうめ\n\n　よんぎょうめ　\n";
        QTest::newRow("backslash") << "C:\\と"
                                   << "\\n は そのまま";
        QTest::newRow("empty") << ""
                               << "";
    }
    void saveWritesTitleAndBodyAsTyped_thenTheyComeBackAfterARestart() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        TestSupport::MessageBoxRecorder boxes;
        MessageEditor* editor = Open();
        TestSupport::TypeInto(editor->TitleBox(), title);
        TypeBody(editor, body);
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QVERIFY(boxes.calls.empty());
        QCOMPARE(Toolkit::Loaded(Toolkit::kMessageEditor), editor);
        QCOMPARE(Module1::MessageTitle(), title);
        QCOMPARE(Module1::MessageBody(), body);
        const QByteArray bytes = ReadBytes(MsgFile());
        QVERIFY(bytes.startsWith(Cp932(QStringLiteral("[message]\r\ntitle="))));
        QVERIFY(!bytes.contains("\n\n") && bytes.endsWith("\r\n"));

        // A restart: fresh state, the file read again.
        const QString dir = Module1::AppDir;
        Toolkit::UnloadAll();
        Module1::ResetModule1();
        Module1::SetAppDir(dir);
        Module1::LoadMessageSettings();
        QCOMPARE(Module1::MessageTitle(), title);
        QCOMPARE(Module1::MessageBody(), body);
        QCOMPARE(Open()->BodyBox()->toPlainText(), body);
    }

    void backWithoutSavingLosesTheTypedTexts() {
        const QByteArray before = ReadBytes(MsgFile());
        const QString title = Module1::MessageTitle();
        MessageEditor* editor = Open();
        TestSupport::TypeInto(editor->TitleBox(), QStringLiteral("ほぞんしない"));
        QTest::mouseClick(editor->ReturnButton(), Qt::LeftButton);
        QVERIFY(Toolkit::Loaded(Toolkit::kMessageEditor) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) != nullptr);
        QCOMPARE(Module1::MessageTitle(), title);
        QCOMPARE(ReadBytes(MsgFile()), before);
        QCOMPARE(Open()->TitleBox()->text(), title);
    }

    void failedWriteSaysTheMessageWasNotSaved() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray before = ReadBytes(MsgFile());
        QVERIFY(QFile::setPermissions(MsgFile(), QFile::ReadOwner));
        MessageEditor* editor = Open();
        TestSupport::TypeInto(editor->TitleBox(), QStringLiteral("かけない"));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral(
                     "メッセージは保存されませんでした。\r\rファイル msg.ini に書き込めません。"));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(ReadBytes(MsgFile()), before);
        // Kept in the editor; the start screen goes on with the message the file holds.
        QCOMPARE(editor->EditedRecords()[0].values[0], QStringLiteral("かけない"));
        QVERIFY(Module1::MessageTitle() != QStringLiteral("かけない"));
    }

    void fullDiskSaysTheMessageWasNotSaved_thenBackKeepsTheSavedMessage() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray before = ReadBytes(MsgFile());
        const QString title = Module1::MessageTitle();
        MessageEditor* editor = Open();
        TestSupport::TypeInto(editor->TitleBox(), QStringLiteral("いっぱい"));
        {
            const TestSupport::FileSizeLimit full(0);
            QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        }
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral(
                     "メッセージは保存されませんでした。\r\rファイル msg.ini に書き込めません。"));
        QCOMPARE(ReadBytes(MsgFile()), before);
        QCOMPARE(QDir(Module1::AppDir).entryList(QDir::Files | QDir::Hidden).size(), qsizetype{7});
        // Back without a save: the start screen shows what msg.ini holds.
        QTest::mouseClick(editor->ReturnButton(), Qt::LeftButton);
        QCOMPARE(Module1::MessageTitle(), title);
    }

    void characterCodePage932CannotStoreIsRefused() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray before = ReadBytes(MsgFile());
        MessageEditor* editor = Open();
        TypeBody(editor, QStringLiteral("がんばったね🌸"));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(
            boxes.calls[0].text,
            QStringLiteral("メッセージは保存されませんでした。\r\r保存できない文字「🌸」があります。"
                           "ほかの文字に書きかえてください"));
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(ReadBytes(MsgFile()), before);
    }

    // A body past the reader's 30000-byte buffer would come back empty at the next start.
    void bodyTooLongToReadBackIsRefused() {
        TestSupport::MessageBoxRecorder boxes;
        const QByteArray before = ReadBytes(MsgFile());
        MessageEditor* editor = Open();
        editor->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))
            ->setPlainText(QString(15000, QChar(u'あ')));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("メッセージは保存されませんでした。\r\rメッセージが長すぎます。"
                                "短くしてください。"));
        QCOMPARE(ReadBytes(MsgFile()), before);
    }

    void missingMessageSectionIsCreatedOnSave() {
        TestSupport::WriteBytes(MsgFile(), {});
        Module1::MsgSections.clear();
        MessageEditor* editor = Open();
        QCOMPARE(editor->TitleBox()->text(), QString());
        QCOMPARE(editor->BodyBox()->toPlainText(), QString());
        TestSupport::TypeInto(editor->TitleBox(), QStringLiteral("あたらしい"));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
        QCOMPARE(ReadBytes(MsgFile()),
                 Cp932(QStringLiteral("[メッセージ1]\r\nタイトル=あたらしい\r\nメッセージ=\r\n")));
    }

    void boxesTakeInputMethodText() {
        MessageEditor* editor = Open();
        editor->TitleBox()->clear();
        TestSupport::CommitInputMethodText(editor->TitleBox(), QStringLiteral("せんせいより"));
        QCOMPARE(editor->TitleBox()->text(), QStringLiteral("せんせいより"));
        editor->BodyBox()->clear();
        TestSupport::CommitInputMethodText(editor->BodyBox(), QStringLiteral("よくできました"));
        QCOMPARE(editor->BodyBox()->toPlainText(), QStringLiteral("よくできました"));
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_MAIN(MessageEditorTest)
#include "test_message_editor.moc"
