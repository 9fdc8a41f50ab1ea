// 設定メニュー as the teacher meets it: the buttons, their colours and order, the descriptions,
// the general information and where each button leads.

#include "editors/editor_screens.h"
#include "records/grade_record.h"
#include "screens/screens.h"
#include "screens/settings_menu.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "toolkit/geometry.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <sys/stat.h>

using Screens::SettingsMenu;

namespace {
const QString kStart = QStringLiteral("スタート");
}

class SettingsMenuTest : public QObject {
    Q_OBJECT
    SettingsMenu* Open() {
        return qobject_cast<SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterTeacherScreens();
        Editors::RegisterEditorScreens();
        Toolkit::RegisterScreen(kStart, [] { return new Toolkit::Screen(kStart); });
    }
    void init() { dir_ = std::make_unique<TestSupport::TestAppDir>(); }
    void cleanup() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

    void buttonsAndDescriptions_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<int>("description");
        QTest::addColumn<QString>("text");
        const QColor pink = Toolkit::Bgr(0x00FFC0C0);
        QTest::newRow("0") << 0 << "たしざん" << pink << 0 << "たしざんの問題を設定をします。";
        QTest::newRow("1") << 1 << "ひきざん" << pink << 1 << "ひきさんの問題を設定をします。";
        QTest::newRow("2") << 2 << "かんけい" << pink << 2 << "かんけいの問題を設定をします。";
        QTest::newRow("3") << 3 << "かけざん" << pink << 3 << "かけざんの問題を設定をします。";
        QTest::newRow("4") << 4 << "メッセージ" << Toolkit::Bgr(0x00C0FFFF) << 4
                           << "先生からのメッセージを設定します。";
        QTest::newRow("5") << 5 << "もどる" << QColor() << -1 << "";
        QTest::newRow("6") << 6 << "かず" << pink << 5 << "かずの問題を設定をします。";
    }
    void buttonsAndDescriptions() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QColor, face);
        QFETCH(int, description);
        QFETCH(QString, text);
        SettingsMenu* menu = Open();
        QCOMPARE(menu->windowTitle(), QStringLiteral("設定メニュー画面"));
        auto* button =
            menu->findChild<Toolkit::CommandButton*>(QStringLiteral("Command1(%1)").arg(index));
        QCOMPARE(button, menu->Button(index));
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->FaceColor(), face);
        if (description >= 0) {
            QLabel* label = menu->findChild<QLabel*>(QStringLiteral("Label2(%1)").arg(description));
            QCOMPARE(label->text(), text);
            QCOMPARE(button->accessibleDescription(), text);
            QCOMPARE(label->geometry().center().y(), button->geometry().center().y());
            QVERIFY(label->x() > button->geometry().right());
        }
    }

    void columnReadsTopToBottom() {
        SettingsMenu* menu = Open();
        const std::array order{6, 0, 1, 2, 3, 4};
        for (std::size_t i = 1; i < order.size(); ++i) {
            QCOMPARE(menu->Button(order[i])->x(), menu->Button(order[0])->x());
            QVERIFY(menu->Button(order[i])->y() > menu->Button(order[i - 1])->y());
        }
        // もどる at the lower right, below the column.
        QVERIFY(menu->Button(5)->x() > menu->width() / 2);
        QVERIFY(menu->Button(5)->y() > menu->Button(4)->y());
        QCOMPARE(menu->size(), QSize(516, 443));
    }

    // Keyboard alone: Tab goes down the editors, then down the right column, もどる last; the
    // class view's button only while the list has names.
    void tabReadsAsTheMenuDoes_data() {
        QTest::addColumn<bool>("classList");
        QTest::addColumn<QStringList>("order");
        const QStringList editors{"かず",     "たしざん", "ひきざん",
                                  "かんけい", "かけざん", "メッセージ"};
        QTest::newRow("without a class list")
            << false << editors + QStringList{"名簿",     "表示の大きさ", "あいことば", "せいせき",
                                              "プリント", "もどる",       "かず"};
        QTest::newRow("with one") << true
                                  << editors + QStringList{"名簿",     "表示の大きさ", "あいことば",
                                                           "せいせき", "プリント",     "クラス",
                                                           "もどる",   "かず"};
    }
    void tabReadsAsTheMenuDoes() {
        QFETCH(bool, classList);
        QFETCH(QStringList, order);
        if (classList) {
            TestSupport::WriteBytes(Module1::AppDir + QStringLiteral("meibo.ini"),
                                    TestSupport::Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n")));
        }
        SettingsMenu* menu = Open();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        menu->Button(6)->setFocus();
        QStringList walked{qobject_cast<QPushButton*>(QApplication::focusWidget())->text()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            walked << (button != nullptr ? button->text() : QStringLiteral("?"));
        }
        QCOMPARE(walked, order);
    }

    // The folder line, however long the folder's path, keeps clear of every other control,
    // also of クラス's line while the list has names.
    void folderLineKeepsClear_data() {
        QTest::addColumn<bool>("classList");
        QTest::newRow("without a class list") << false;
        QTest::newRow("with one") << true;
    }
    void folderLineKeepsClear() {
        QFETCH(bool, classList);
        const QString deep = dir_->file(QStringLiteral("がっこう/さんすう/いちねん/にくみ"));
        QVERIFY(QDir().mkpath(deep));
        Module1::SetAppDir(deep + QLatin1Char('/'));
        if (classList) {
            TestSupport::WriteBytes(Module1::AppDir + QStringLiteral("meibo.ini"),
                                    TestSupport::Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n")));
        }
        SettingsMenu* menu = Open();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QLabel* folder = menu->TextLine(8);
        QVERIFY(folder->text().endsWith(QStringLiteral("にくみ/")));
        const QRect used(folder->geometry().topLeft(),
                         QSize(folder->width(), folder->heightForWidth(folder->width())));
        for (QWidget* other : menu->findChildren<QWidget*>()) {
            if (other == folder || !other->isVisible() || other->parentWidget() != menu) {
                continue;
            }
            const auto* label = qobject_cast<QLabel*>(other);
            if (label != nullptr && label->text().isEmpty()) {
                continue;
            }
            QVERIFY2(!used.intersects(other->geometry()), qPrintable(other->objectName()));
        }
        QVERIFY(menu->rect().contains(used));
    }

    void generalInformation_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("line");
        QTest::newRow("1024x768") << QSize(1024, 768) << 1.0 << "画面解像度  1024×768";
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 1.0 << "画面解像度  1280×1024";
        // Drawn twice as large, the program has 400 × 300 of room on an 800 × 600 screen.
        QTest::newRow("800x600 at 2") << QSize(400, 300) << 2.0 << "画面解像度  800×600";
        QTest::newRow("1024x600 at 1.5") << QSize(683, 400) << 1.5 << "画面解像度  1024×600";
    }
    void generalInformation() {
        QFETCH(QSize, screen);
        QFETCH(double, scale);
        QFETCH(QString, line);
        TestSupport::FakeScreen fake(screen, scale);
        SettingsMenu* menu = Open();
        QCOMPARE(menu->TextLine(6)->text(), QStringLiteral("＊＊＊ 基本情報 ＊＊＊"));
        QCOMPARE(menu->TextLine(7)->text(), line);
        QCOMPARE(menu->TextLine(8)->text(), QStringLiteral("実行ファイル  ") + Module1::AppDir);
        QVERIFY(Module1::AppDir.endsWith(QLatin1Char('/')));
        // The version the build was made from, under the heading.
        QCOMPARE(menu->TextLine(9)->text(), QStringLiteral("バージョン " SANSU_VERSION));
        const std::array fromTop{6, 9, 7, 8};
        for (std::size_t i = 0; i < fromTop.size(); ++i) {
            QLabel* info = menu->TextLine(fromTop[i]);
            QCOMPARE(info->palette().color(QPalette::WindowText), Toolkit::Bgr(0x00FF0000));
            QVERIFY(menu->rect().contains(info->geometry()));
            if (i > 0) {
                QVERIFY(info->y() >= menu->TextLine(fromTop[i - 1])->geometry().bottom());
            }
        }
    }

    // The child's drills stay silent about a lost grade; the teacher reads why here, in red.
    void gradeRecordTrouble_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("line");
        QTest::newRow("writable") << "writable"
                                  << "";
        const QString missing =
            QStringLiteral("seiseki.txt がないため、成績は記録されません。"
                           "このフォルダに空のファイル seiseki.txt を作ってください。");
        QTest::newRow("missing") << "missing" << missing;
        const QString unwritable =
            QStringLiteral("seiseki.txt に書き込めないため、成績は記録されません。"
                           "ふつうのファイルで、書き込みが許されているか確かめてください。");
        QTest::newRow("a folder") << "folder" << unwritable;
        QTest::newRow("a FIFO") << "fifo" << unwritable;
        QTest::newRow("link to nowhere") << "link" << missing;
        QTest::newRow("a second name in a class folder")
            << "second name"
            << QStringLiteral("seiseki.txt に別の名前（ハードリンク）が付けられています。"
                              "次の記録のとき、新しいファイルに移して記録を続けます。");
    }
    void gradeRecordTrouble() {
        QFETCH(QString, how);
        QFETCH(QString, line);
        const QString path = Module1::AppDir + QStringLiteral("seiseki.txt");
        if (how == "second name") {
            QCOMPARE(::chmod(QFile::encodeName(Module1::AppDir).constData(), 02775), 0);
            QCOMPARE(::link(QFile::encodeName(path).constData(),
                            QFile::encodeName(Module1::AppDir + QStringLiteral("x")).constData()),
                     0);
        } else if (how != "writable") {
            QVERIFY(QFile::remove(path));
        }
        if (how == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (how == "fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (how == "link") {
            // A link to nowhere is a missing file: the line says what a missing one says.
            QVERIFY(QFile::link(Module1::AppDir + QStringLiteral("gone.txt"), path));
        }
        SettingsMenu* menu = Open();
        QLabel* warning = menu->GradeRecordWarning();
        QCOMPARE(warning->text(), line);
        QCOMPARE(warning->isVisible(), !line.isEmpty());
        QCOMPARE(warning->palette().color(QPalette::WindowText), Toolkit::Bgr(0x000000FF));
        if (!line.isEmpty()) {
            // Below the folder line, whole inside the window, clear of もどる.
            QVERIFY(warning->y() >= menu->TextLine(8)->geometry().bottom());
            QVERIFY(menu->rect().contains(warning->geometry()));
            QVERIFY(!warning->geometry().intersects(menu->Button(5)->geometry()));
            QVERIFY(warning->heightForWidth(warning->width()) <= warning->height());
        } else {
            QCOMPARE(menu->size(), QSize(516, 443));
        }
        // Nothing is created on the teacher's behalf either.
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), how != "missing");
        QVERIFY(!QFile::exists(Module1::AppDir + QStringLiteral("gone.txt")));
    }

    // A children's folder that its owner took from the group is told with whose it is.
    void aClosedChildrenFolderIsTold_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("line");
        QTest::newRow("the group's") << 02770 << QString();
        QTest::newRow("closed by its owner")
            << 0700
            << QStringLiteral("seiseki フォルダ（子どもごとの記録）にグループが書き込めない"
                              "（持ち主 61001、drwx------）ため、ほかの子の記録は残りません。"
                              "持ち主がもう一度プログラムを起動するか、管理者が chmod 2775 "
                              "seiseki としてください。");
        QTest::newRow("closed to reading")
            << 02730
            << QStringLiteral("seiseki フォルダ（子どもごとの記録）をグループが読めない"
                              "（持ち主 61001、drwx-ws---）ため、クラスでは記録が見えません。"
                              "持ち主がもう一度プログラムを起動するか、管理者が chmod 2775 "
                              "seiseki としてください。");
    }
    void aClosedChildrenFolderIsTold() {
        QFETCH(int, mode);
        QFETCH(QString, line);
        if (::geteuid() != 0) {
            QSKIP("needs root to give the folder to a child's account");
        }
        const QByteArray folder = QFile::encodeName(Module1::AppDir + QStringLiteral("seiseki"));
        QCOMPARE(::chmod(QFile::encodeName(Module1::AppDir).constData(), 02775), 0);
        QVERIFY(QDir().mkdir(QString::fromLocal8Bit(folder)));
        QCOMPARE(::chown(folder.constData(), 61001, ::getegid()), 0);
        QCOMPARE(::chmod(folder.constData(), mode_t(mode)), 0);
        TestSupport::WriteBytes(Module1::AppDir + QStringLiteral("meibo.ini"),
                                TestSupport::Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n")));
        SettingsMenu* menu = Open();
        QCOMPARE(menu->GradeRecordWarning()->text(), line);
        QCOMPARE(menu->GradeRecordWarning()->isVisible(), !line.isEmpty());
        if (!line.isEmpty()) {
            QVERIFY(menu->rect().contains(menu->GradeRecordWarning()->geometry()));
        }
    }

    // A move of the children's records that stays (its maker stopped halfway and holds it) keeps
    // every child's line out: the teacher is told where the children's folder is told of.
    void aMoveThatStaysIsTold() {
        TestSupport::WriteBytes(Module1::AppDir + QStringLiteral("meibo.ini"),
                                TestSupport::Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\n")));
        QVERIFY(QDir().mkdir(Module1::AppDir + QStringLiteral("seiseki")));
        TestSupport::WriteBytes(Module1::AppDir + QStringLiteral("seiseki/.idou-half"),
                                "sansu-idou 1\nkind lines\nid abc123\n");
        SettingsMenu* menu = Open();
        QCOMPARE(menu->GradeRecordWarning()->text(),
                 QStringLiteral("子どもの記録を移す途中の予定（seiseki/.idou）が残っているため、"
                                "子どもごとの記録は残りません。名簿設定を開くと続きを行います。"
                                "それでも残るときは、ほかのコンピューターで止まったままの"
                                "このプログラムを終わらせてください。"));
        QVERIFY(menu->GradeRecordWarning()->isVisible());
    }

    // Lines of a hand-written class list the program leaves out are counted for the teacher.
    void aSpoiltClassListIsTold() {
        TestSupport::WriteBytes(
            Module1::AppDir + QStringLiteral("meibo.ini"),
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n1=あおき\r\nx=だれ\r\n1=にど\r\n2=") +
                               QString(40, u'か') + QStringLiteral("\r\n")));
        SettingsMenu* menu = Open();
        QCOMPARE(menu->GradeRecordWarning()->text(),
                 QStringLiteral("meibo.ini（名簿）の 2 行は、番号か名前が使えないため、はぶいて"
                                "います。長すぎる名前 1 人を、10 文字までにしています。"
                                "名簿設定で直してください。"));
        QVERIFY(menu->GradeRecordWarning()->isVisible());
    }

    // Fresh copies that any account's program made of records given a second name, in the last
    // two weeks, are told from the data folder's notice: the newest five by name, the rest
    // counted.
    void freshCopiesOfTheLastDaysAreTold() {
        Module1::SetTodayForTesting(QDate(2026, 10, 20));
        const auto today = qScopeGuard([] { Module1::SetTodayForTesting({}); });
        QByteArray notice = "# heading\r\n2026-10-05 08:00\tseiseki/01.txt\tkid1\r\n";
        for (int n = 2; n <= 8; ++n) {
            notice +=
                QStringLiteral("2026-10-19 08:0%1\tseiseki/0%1.txt\tkid%1\r\n").arg(n).toUtf8();
        }
        TestSupport::WriteBytes(Module1::AppDir + QStringLiteral("oshirase.txt"), notice);
        SettingsMenu* menu = Open();
        QLabel* warning = menu->GradeRecordWarning();
        // Each file's name and account on one line, by joiners a reader passes over.
        QCOMPARE(
            warning->text().remove(QChar(0x2060)).replace(QChar(0xA0), u' '),
            QStringLiteral("seiseki/08.txt（10月19日 8:08、アカウント kid8）、"
                           "seiseki/07.txt（10月19日 8:07、アカウント kid7）、"
                           "seiseki/06.txt（10月19日 8:06、アカウント kid6）、"
                           "seiseki/05.txt（10月19日 8:05、アカウント kid5）、"
                           "seiseki/04.txt（10月19日 8:04、アカウント kid4）、ほか 2 件"
                           "に別の名前（ハードリンク）が付けられていたため、新しいファイルに"
                           "移して記録を続けました。別の名前のほうには、もう書き込まれません。"));
        QVERIFY(warning->isVisible());
        QVERIFY(menu->rect().contains(warning->geometry()));
        QVERIFY(warning->heightForWidth(warning->width()) <= warning->height());
    }

    void shortestSingleForm_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1024.0f << "1024";
        QTest::newRow("half") << 1280.5f << "1280.5";
        QTest::newRow("single precision, not double") << 0.1f << "0.1";
    }
    void shortestSingleForm() {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(Screens::ShortestSingle(value), text);
    }

    void buttonUnloadsTheMenuAndOpens_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("target");
        QTest::newRow("0") << 0 << "たしざん設定";
        QTest::newRow("1") << 1 << "ひきざん設定";
        QTest::newRow("2") << 2 << "かんけい設定";
        QTest::newRow("3") << 3 << "かけざん設定";
        QTest::newRow("4") << 4 << "メッセージ設定";
        QTest::newRow("5") << 5 << "スタート";
        QTest::newRow("6") << 6 << "かず設定";
    }
    void buttonUnloadsTheMenuAndOpens() {
        QFETCH(int, index);
        QFETCH(QString, target);
        Module1::LoadDrillSettings();
        Module1::LoadMessageSettings();
        QTest::mouseClick(Open()->Button(index), Qt::LeftButton);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QVERIFY(Toolkit::Loaded(target) != nullptr);
        QVERIFY(Toolkit::Loaded(target)->isVisible());
    }

    // Esc is もどる: back to the start screen from wherever the focus is.
    void escapeGoesBackToTheStart() {
        SettingsMenu* menu = Open();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        menu->Button(2)->setFocus();
        QTest::keyClick(menu->Button(2), Qt::Key_Escape);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QVERIFY(Toolkit::Loaded(kStart)->isVisible());
    }

    // The larger scale for a child of low vision is one button beside the heading.
    void displayButtonOpensTheScaleChoice() {
        SettingsMenu* menu = Open();
        auto* button = menu->findChild<QPushButton*>(QStringLiteral("表示ボタン"));
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QStringLiteral("表示の大きさ"));
        QVERIFY(menu->rect().contains(button->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kDisplaySettings)->isVisible());
    }

    void closeBoxIsRefused() {
        SettingsMenu* menu = Open();
        QVERIFY(!menu->close());
        QCOMPARE(Toolkit::Loaded(Toolkit::kSettingsMenu), menu);
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_MAIN(SettingsMenuTest)
#include "test_settings_menu.moc"
