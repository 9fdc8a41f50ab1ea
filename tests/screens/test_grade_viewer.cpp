// The grade picture opens seiseki.txt in the desktop's default text viewer and waits for it,
// with a test desktop entry made the default for text/plain in private XDG folders.

#include "screens/screens.h"
#include "screens/start_screen.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "settings/teacher_word.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "toolkit/grade_viewer.h"
#include "toolkit/screen_names.h"
#include "toolkit/shared_library.h"
#include "toolkit/test_seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Private XDG folders holding a viewer that records its arguments and stays open until the
// test creates the release file. Set up before the application exists, so GIO sees only them.
class TestDesktop {
public:
    TestDesktop() {
        const QString root = root_.path();
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/none")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/none")));
        QDir().mkpath(root + QStringLiteral("/data/applications"));
        QDir().mkpath(root + QStringLiteral("/config"));
        // Stays open until released, or until the test's folder is gone.
        Write(Script(), R"sh(#!/bin/sh
cd "$(dirname "$0")" || exit 1
printf '%s\n' "$#" "$@" > args.tmp && mv args.tmp args
while [ ! -e release ] && [ -e viewer.sh ]; do sleep 0.02; done
)sh");
        QFile::setPermissions(Script(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Install();
    }
    void Install() {
        Write(Entry(), "[Desktop Entry]\nType=Application\nName=Test viewer\nNoDisplay=true\n"
                       "MimeType=text/plain;\nExec=\"" +
                           QFile::encodeName(Script()) + "\" %f\n");
        Write(MimeApps(), "[Default Applications]\ntext/plain=sansu-test-viewer.desktop\n");
    }
    void Uninstall() {
        QFile::remove(Entry());
        QFile::remove(MimeApps());
    }
    QString Args() const { return root_.filePath(QStringLiteral("args")); }
    QString Release() const { return root_.filePath(QStringLiteral("release")); }

private:
    QString Script() const { return root_.filePath(QStringLiteral("viewer.sh")); }
    QString Entry() const {
        return root_.filePath(QStringLiteral("data/applications/sansu-test-viewer.desktop"));
    }
    QString MimeApps() const { return root_.filePath(QStringLiteral("config/mimeapps.list")); }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qUtf8Printable(path));
        }
    }
    QTemporaryDir root_;
};

class StandInScreen : public Toolkit::Screen {
public:
    explicit StandInScreen(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(3000, 2000);
    }
};

bool Loaded(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

const QString kNotice = QStringLiteral(
    "［ＯＫ］ をおすと、せいせきがみれます。みたら、みぎうえの［×］をクリックしてとじてね！");

} // namespace

class GradeViewerTest : public QObject {
    Q_OBJECT
public:
    explicit GradeViewerTest(TestDesktop& desktop) : desktop_(desktop) {}

private:
    TestDesktop& desktop_;
    std::unique_ptr<TestSupport::TestAppDir> appDir_;
    Toolkit::Screen* start_ = nullptr;
    int ended_ = 0;

    QWidget* Control(const QString& name) { return start_->findChild<QWidget*>(name); }
    QString Label4() { return qobject_cast<QLabel*>(Control(QStringLiteral("Label4")))->text(); }
    QString RecordPath() { return Module1::AppDir + QStringLiteral("seiseki.txt"); }

    // Clicks the grade picture and, once the viewer has started, runs whileOpen inside the
    // wait, then lets the viewer end. Returns whether the viewer was seen running.
    bool ClickGradePictureWhileViewerOpen(const std::function<void()>& whileOpen) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&] {
            if (!seen && QFile::exists(desktop_.Args())) {
                seen = true;
                whileOpen();
                TestSupport::WriteBytes(desktop_.Release(), {});
            }
        });
        // A viewer that never starts must not hang the test.
        QTimer::singleShot(30000, [this] { TestSupport::WriteBytes(desktop_.Release(), {}); });
        poll.start();
        QTest::mouseClick(Control(QStringLiteral("Image5")), Qt::LeftButton);
        return seen;
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterStartScreens();
        Toolkit::RegisterScreen(QStringLiteral("たしざん"),
                                [] { return new StandInScreen(QStringLiteral("たしざん")); });
        Toolkit::SetEndOfProgramForTesting([this] { ++ended_; });
        // A start that opens no viewer never loads GIO.
        Toolkit::Show(Toolkit::kStartScreen);
        QVERIFY(!Loaded("libgio-2.0.so"));
        Toolkit::UnloadAll();
    }
    void init() {
        QFile::remove(desktop_.Args());
        QFile::remove(desktop_.Release());
        ended_ = 0;
        appDir_ =
            std::make_unique<TestSupport::TestAppDir>(TestSupport::TestAppDir::Contents::Empty);
        start_ = Toolkit::Show(Toolkit::kStartScreen);
        // A folder with a space proves the path reaches the viewer as one argument.
        Module1::AppDir = appDir_->path() + QStringLiteral("my grades/");
        QDir().mkpath(Module1::AppDir);
        TestSupport::WriteBytes(RecordPath(), TestSupport::Cp932(QStringLiteral("せいせき\r\n")));
    }
    void cleanup() {
        TestSupport::WriteBytes(desktop_.Release(), {}); // no viewer outlives a failed test
        Toolkit::UnloadAll();
        appDir_.reset();
    }

    // First, while GIO is not loaded yet: without it the picture hands the file on and does not
    // wait (here no opener exists either, which is said as for a viewer that does not start).
    void withoutGioNothingIsWaitedFor() {
        Toolkit::SetMissingLibraryForTesting("libgio-2.0.so.0");
        TestSupport::MessageBoxRecorder boxes;
        QVERIFY(!Toolkit::HaveTextViewer());
        QTest::mouseClick(Control(QStringLiteral("Image5")), Qt::LeftButton);
        Toolkit::SetMissingLibraryForTesting(nullptr);
        QVERIFY(!Loaded("libgio-2.0.so"));
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[1].text, QStringLiteral("テキストをみるアプリをひらけませんでした。"));
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
        QCOMPARE(Label4(), QStringLiteral("せいせき"));
        QVERIFY(!QFile::exists(desktop_.Args()));
        QVERIFY(Toolkit::HaveTextViewer());
        QVERIFY(Loaded("libgio-2.0.so"));
    }

    // With no event to run, the wait sleeps until the process ends instead of polling it: a check
    // that returned at once would be called thousands of times here.
    void waitSleepsUntilTheViewerEnds() {
        const pid_t pid = fork();
        if (pid == 0) {
            usleep(300000);
            _exit(0);
        }
        QVERIFY(pid > 0);
        QCoreApplication::processEvents(); // what the screen left pending
        int calls = 0;
        while (Toolkit::ViewerRunning(pid)) {
            ++calls;
        }
        qInfo("%d wakeups", calls);
        QVERIFY2(calls <= 10, qPrintable(QStringLiteral("%1 wakeups").arg(calls)));
        errno = 0;
        QCOMPARE(waitpid(pid, nullptr, WNOHANG), -1); // reaped
        QCOMPARE(errno, ECHILD);
    }

    void viewerGetsThePathAndTheScreenWaitsResponsively() {
        TestSupport::MessageBoxRecorder boxes;
        bool enabledWhileOpen = true;
        QString label4WhileOpen;
        std::size_t boxesAfterSecondClick = 0;
        const bool seen = ClickGradePictureWhileViewerOpen([&] {
            enabledWhileOpen = Control(QStringLiteral("Image5"))->isEnabled();
            label4WhileOpen = Label4();
            QTest::mouseClick(Control(QStringLiteral("Image5")), Qt::LeftButton);
            boxesAfterSecondClick = boxes.calls.size();
            QTest::mouseClick(Control(QStringLiteral("Label1")), Qt::LeftButton);
            start_->close(); // the close box still ends the program while the viewer is open
        });
        QVERIFY(seen);
        QCOMPARE(TestSupport::ReadBytes(desktop_.Args()),
                 "1\n" + QFile::encodeName(RecordPath()) + "\n");
        QVERIFY(!enabledWhileOpen);
        QCOMPARE(label4WhileOpen, QStringLiteral("せいせき"));
        QCOMPARE(boxesAfterSecondClick, std::size_t{1});
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[0].text, kNotice);
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::OkOnly);
        QCOMPARE(boxes.calls[0].title, QString());
        QCOMPARE(boxes.calls[1].text, QStringLiteral("　　　　こらぁ！"));
        QCOMPARE(ended_, 1);
        QCOMPARE(Label4(), QStringLiteral("プロセスは終了しました。"));
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
        // The viewer's process has been reaped: no child is left behind.
        errno = 0;
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);
        QCOMPARE(errno, ECHILD);
    }

    void viewerEndingWhileHiddenStillUpdatesTheScreen() {
        TestSupport::MessageBoxRecorder boxes;
        const bool seen = ClickGradePictureWhileViewerOpen(
            [&] { QTest::mouseClick(Control(QStringLiteral("Command2(1)")), Qt::LeftButton); });
        QVERIFY(seen);
        QVERIFY(!start_->isVisible());
        QVERIFY(Toolkit::Loaded(QStringLiteral("たしざん"))->isVisible());
        QCOMPARE(Label4(), QStringLiteral("プロセスは終了しました。"));
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
        // Shown again later, it still reads the end notice.
        Toolkit::Show(Toolkit::kStartScreen);
        QCOMPARE(Label4(), QStringLiteral("プロセスは終了しました。"));
    }

    void missingRecordOpensNoViewer() {
        TestSupport::MessageBoxRecorder boxes;
        QFile::remove(RecordPath());
        QTest::mouseClick(Control(QStringLiteral("Image5")), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[1].text,
                 QStringLiteral("せいせきのファイル（seiseki.txt）がみつかりません。"));
        QCOMPARE(boxes.calls[1].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[1].title, QStringLiteral("エラー"));
        QVERIFY(!QFile::exists(RecordPath()));
        QVERIFY(!QFile::exists(desktop_.Args()));
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
        QCOMPARE(Label4(), QStringLiteral("せいせき"));
    }

    // With a child chosen from the class list, the picture opens that child's own record.
    void chosenChildSeesTheirOwnRecord() {
        TestSupport::MessageBoxRecorder boxes;
        TestSupport::WriteBytes(
            Module1::AppDir + Module1::kClassListFile,
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n3=あおき　はると\r\n")));
        QVERIFY(QDir().mkpath(Module1::AppDir + Module1::kChildRecordFolder));
        const QString own = Module1::AppDir + QStringLiteral("seiseki/03.txt");
        TestSupport::WriteBytes(own, TestSupport::Cp932(QStringLiteral("あおき\r\n")));
        Module1::ChosenChild = {3, QStringLiteral("あおき　はると")};
        start_ = Toolkit::Show(Toolkit::kStartScreen);
        QVERIFY(ClickGradePictureWhileViewerOpen([] {}));
        QCOMPARE(TestSupport::ReadBytes(desktop_.Args()), "1\n" + QFile::encodeName(own) + "\n");
    }

    // While a teacher's password guards the settings, a text editor would open them (and any
    // other file) for the child: the record is shown in the program's own window, to read only,
    // and no viewer is started.
    void withAPasswordTheRecordIsOnlyRead() {
        TestSupport::MessageBoxRecorder boxes;
        QVERIFY(Module1::SetTeacherWord(Module1::AppDir, QStringLiteral("sensei")) ==
                Module1::IniWriteResult::Ok);
        TestSupport::WriteBytes(
            RecordPath(), TestSupport::Cp932(QStringLiteral("せいせき\r\nたしざん　80てん\r\n")));
        bool enabledWhileOpen = true;
        QString shown;
        bool readOnly = false;
        QTimer::singleShot(0, [&] {
            auto* window = QApplication::activeModalWidget();
            QDialog* dialog = window != nullptr ? qobject_cast<QDialog*>(window) : nullptr;
            if (dialog == nullptr) {
                return;
            }
            auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("Text_toRead"));
            shown = text->toPlainText();
            readOnly = text->isReadOnly();
            enabledWhileOpen = Control(QStringLiteral("Image5"))->isEnabled();
            QTest::keyClick(text, Qt::Key_A); // typing changes nothing
            shown += text->toPlainText() == shown ? QString() : QStringLiteral("changed");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(Control(QStringLiteral("Image5")), Qt::LeftButton);
        QVERIFY(Module1::ClearTeacherWord(Module1::AppDir));
        QCOMPARE(shown, QStringLiteral("せいせき\nたしざん　80てん\n"));
        QVERIFY(readOnly);
        QVERIFY(!enabledWhileOpen);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, kNotice);
        QVERIFY(!QFile::exists(desktop_.Args()));
        QCOMPARE(Label4(), QStringLiteral("プロセスは終了しました。"));
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
    }

    // A child who has not finished a drill yet has no record: nothing is made, and the child is
    // told so gently rather than with an error.
    void chosenChildWithoutARecordYet() {
        TestSupport::MessageBoxRecorder boxes;
        TestSupport::WriteBytes(
            Module1::AppDir + Module1::kClassListFile,
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n3=あおき　はると\r\n")));
        Module1::ChosenChild = {3, QStringLiteral("あおき　はると")};
        start_ = Toolkit::Show(Toolkit::kStartScreen);
        QTest::mouseClick(Control(QStringLiteral("Image5")), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[1].text, QStringLiteral("まだ せいせきが ありません。"));
        QCOMPARE(boxes.calls[1].style, Toolkit::MsgStyle::OkOnly);
        QVERIFY(!QFile::exists(desktop_.Args()));
        QVERIFY(!QFileInfo::exists(Module1::AppDir + Module1::kChildRecordFolder));
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
    }

    // Last: takes the test viewer away for good.
    void noViewerMeansNoWait() {
        desktop_.Uninstall();
        QTRY_VERIFY(!Toolkit::HaveTextViewer());
        TestSupport::MessageBoxRecorder boxes;
        QTest::mouseClick(Control(QStringLiteral("Image5")), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[0].text, kNotice);
        QCOMPARE(boxes.calls[1].text, QStringLiteral("テキストをみるアプリがみつかりません。"));
        QCOMPARE(boxes.calls[1].style, Toolkit::MsgStyle::ErrorOk);
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
        QCOMPARE(Label4(), QStringLiteral("せいせき"));
        QVERIFY(!QFile::exists(desktop_.Args()));
    }
};

int main(int argc, char* argv[]) {
    TestDesktop desktop;
    QApplication app(argc, argv);
    GradeViewerTest test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "test_grade_viewer.moc"
