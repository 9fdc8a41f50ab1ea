// A class's road through the real screens: with a class list the child picks their name before
// the first drill and the drill's line lands in seiseki.txt and in the child's own record, the
// same bytes; without a list the road and the record are as they always were.

#include "../arithmetic/arithmetic_test_support.h"
#include "app/all_screens.h"
#include "settings/class_list.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using namespace ArithmeticTest;

namespace {

const QString kMenu = QStringLiteral("たしざん");

bool Visible(const QString& screen) {
    return Toolkit::Loaded(screen) != nullptr && Toolkit::Loaded(screen)->isVisible();
}

// Problem i is (i + 1) + 2.
std::vector<Problem> Sheet() {
    std::vector<Problem> problems;
    for (int i = 0; i < 10; ++i) {
        problems.push_back({i + 1, 2});
    }
    return problems;
}

} // namespace

class ClassRoadTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;

    // From the menu: set 1, a card drill answered right, back to the menu.
    void FinishACardDrill() {
        Click(kMenu, QStringLiteral("Command2(0)"));
        {
            TestSupport::ScriptedDraws draws(DrawsFor(Sheet()));
            Click(kMenu, QStringLiteral("カードボタン"));
        }
        AnswerTheCard();
    }
    void AnswerTheCard() {
        QVERIFY(Visible(Toolkit::kCardScreen));
        for (int i = 0; i < 10; ++i) {
            Answer(Control<QLineEdit>(Toolkit::kCardScreen, QStringLiteral("Text_ans(10)")),
                   QString::number(i + 3));
        }
        Click(Toolkit::kCardScreen, QStringLiteral("Command1"));
        QVERIFY(Visible(kMenu));
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        App::RegisterAllScreens();
        Toolkit::SetEndOfProgramForTesting([] {});
    }
    void init() {
        QVERIFY(Toolkit::Show(Toolkit::kStartScreen) != nullptr);
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
        FillKind(Module1::kKindAddition);
        Module1::SetTodayForTesting(QDate(2003, 10, 26));
    }
    void cleanup() {
        Toolkit::UnloadAll();
        Toolkit::ResetTestSeams();
        dir_.reset();
    }

    void drillLineReachesTheRecords_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("childFile");
        QTest::newRow("no list") << QString() << QString();
        QTest::newRow("empty list") << "[名簿]\r\n" << QString();
        QTest::newRow("a class of three") << "[名簿]\r\n3=あおき　はると\r\n5=いとう　ゆい\r\n"
                                             "8=うえだ　そうた\r\n"
                                          << "seiseki/05.txt";
    }
    void drillLineReachesTheRecords() {
        QFETCH(QString, list);
        QFETCH(QString, childFile);
        TestSupport::WriteBytes(Module1::AppDir + QStringLiteral("seiseki.txt"),
                                TestSupport::Cp932(QStringLiteral("まえの行\r\n")));
        if (!list.isEmpty()) {
            TestSupport::WriteBytes(Module1::AppDir + Module1::kClassListFile,
                                    TestSupport::Cp932(list));
        }
        Toolkit::Show(Toolkit::kStartScreen);
        Click(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
        if (!childFile.isEmpty()) {
            QVERIFY(Visible(Toolkit::kNameChooser));
            Click(Toolkit::kNameChooser, QStringLiteral("Command1(1)"));
        }
        QVERIFY(Visible(kMenu));
        FinishACardDrill();

        const QByteArray line = TestSupport::Cp932(
            QStringLiteral("10-26-2003") + QString(5, QLatin1Char(' ')) + SetTitle(1) +
            QString(19, QLatin1Char(' ')) + QLatin1Char('\t') + QStringLiteral("100てん") +
            QString(3, QLatin1Char(' ')) + QStringLiteral("\r\n"));
        QCOMPARE(TestSupport::ReadBytes(Module1::AppDir + QStringLiteral("seiseki.txt")),
                 TestSupport::Cp932(QStringLiteral("まえの行\r\n")) + line);
        if (childFile.isEmpty()) {
            QVERIFY(!QFileInfo::exists(Module1::AppDir + Module1::kChildRecordFolder));
        } else {
            QCOMPARE(TestSupport::ReadBytes(Module1::AppDir + childFile), line);
            // Another drill by the same child, without being asked again.
            Click(kMenu, QStringLiteral("メニュー"));
            QVERIFY(Visible(Toolkit::kStartScreen));
            Click(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
            QVERIFY(Visible(kMenu));
            FinishACardDrill();
            QCOMPARE(TestSupport::ReadBytes(Module1::AppDir + childFile), line + line);
        }
    }

    // Forgotten while the menu stood idle, the child is asked before the next drill starts;
    // removed from the list during a drill, the child's record and answers get nothing more and
    // the start screen asks again.
    void aDrillAfterForgettingAsksFirst() {
        qint64 now = 0;
        Toolkit::SetIdleClockForTesting([&now] { return now; });
        TestSupport::WriteBytes(
            Module1::AppDir + Module1::kClassListFile,
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n3=あおき　はると\r\n5=いとう　ゆい\r\n")));
        Toolkit::Show(Toolkit::kStartScreen);
        Click(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
        Click(Toolkit::kNameChooser, QStringLiteral("Command1(0)"));
        QVERIFY(Visible(kMenu));
        now += 5 * 60000;
        Click(kMenu, QStringLiteral("カードボタン"));
        QVERIFY(Visible(Toolkit::kNameChooser));
        QVERIFY(!Visible(kMenu));
        {
            TestSupport::ScriptedDraws draws(DrawsFor(Sheet()));
            Click(Toolkit::kNameChooser, QStringLiteral("Command1(1)"));
        }
        QCOMPARE(Module1::ChosenChild.number, 5);
        AnswerTheCard();
        QVERIFY(QFileInfo::exists(Module1::AppDir + QStringLiteral("seiseki/05.txt")));
        QVERIFY(!QFileInfo::exists(Module1::AppDir + QStringLiteral("seiseki/03.txt")));
        QVERIFY(!QFileInfo::exists(Module1::AppDir + QStringLiteral("seiseki/03-kotae.csv")));

        // The teacher removes the child while a drill runs.
        const QByteArray before = TestSupport::ReadBytes(Module1::AppDir + "seiseki/05.txt");
        const QByteArray answers = TestSupport::ReadBytes(Module1::AppDir + "seiseki/05-kotae.csv");
        const QByteArray record = TestSupport::ReadBytes(Module1::AppDir + "seiseki.txt");
        {
            TestSupport::ScriptedDraws draws(DrawsFor(Sheet()));
            Click(kMenu, QStringLiteral("カードボタン"));
        }
        TestSupport::WriteBytes(
            Module1::AppDir + Module1::kClassListFile,
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n3=あおき　はると\r\n")));
        AnswerTheCard();
        QCOMPARE(TestSupport::ReadBytes(Module1::AppDir + "seiseki/05.txt"), before);
        QCOMPARE(TestSupport::ReadBytes(Module1::AppDir + "seiseki/05-kotae.csv"), answers);
        QVERIFY(TestSupport::ReadBytes(Module1::AppDir + "seiseki.txt").size() > record.size());
        QCOMPARE(QDir(Module1::AppDir + Module1::kChildRecordFolder)
                     .entryList({QStringLiteral("*.txt")}, QDir::Files),
                 QStringList{QStringLiteral("05.txt")});
        Click(kMenu, QStringLiteral("メニュー"));
        QVERIFY(Visible(Toolkit::kStartScreen));
        QCOMPARE(Control<QLabel>(Toolkit::kStartScreen, QStringLiteral("Label10"))->text(),
                 QStringLiteral("なまえを えらんでね"));
    }
};

QTEST_MAIN(ClassRoadTest)
#include "test_class_road.moc"
