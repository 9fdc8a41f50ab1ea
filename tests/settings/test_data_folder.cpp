// Where the settings files and the grade record live, and where shipped data is read from.

#include "settings/command_line.h"
#include "settings/data_folder.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "toolkit/play_wave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Module1::DataFolderKind;

namespace {

const QString kShippedData = QStringLiteral(SANSU_SOURCE_DIR "/data/");

// A scratch tree: prog/ (a portable folder), usr/bin + usr/share/sansu (an installed program),
// home/.local/share (the desktop's data folder), class/ (a shared class folder).
class Tree {
public:
    Tree() {
        for (const char* dir : {"prog", "usr/bin", "usr/share/sansu/sound", "home/.local/share",
                                "class", "opt/bin"}) {
            QDir().mkpath(Path(QString::fromLatin1(dir)));
        }
        for (const QString& name : Module1::ShippedSettingsFiles()) {
            QFile::copy(kShippedData + name, Path(QStringLiteral("usr/share/sansu/") + name));
        }
    }
    QString Path(const QString& relative) const {
        return dir_.path() + QLatin1Char('/') + relative;
    }
    QString Dir(const QString& relative) const { return Path(relative) + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
};

} // namespace

class DataFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        Module1::DataFolder.clear();
        Module1::ShippedDataFolder.clear();
        Module1::AppDir.clear();
    }

    void plan_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("shipped");
        const int portable = int(DataFolderKind::Portable);
        const int perUser = int(DataFolderKind::PerUser);
        const int named = int(DataFolderKind::Named);
        const QString user = QStringLiteral("home/.local/share/sansu");
        QTest::newRow("portable folder the user can write: everything beside the program")
            << "prog" << true << ""
            << "" << portable << "prog"
            << "prog";
        QTest::newRow("portable folder the user cannot write: own folder, shipped data beside")
            << "prog" << false << ""
            << "" << perUser << user << "prog";
        QTest::newRow("installed program: own folder even when bin/ is writable (root)")
            << "usr/bin" << true << ""
            << "" << perUser << user << "usr/share/sansu";
        QTest::newRow("installed program, not writable")
            << "usr/bin" << false << ""
            << "" << perUser << user << "usr/share/sansu";
        QTest::newRow("a bin/ folder without share/sansu beside it is a portable folder")
            << "opt/bin" << true << ""
            << "" << portable << "opt/bin"
            << "opt/bin";
        QTest::newRow("variable names the class folder") << "usr/bin" << false << ""
                                                         << "class" << named << "class"
                                                         << "usr/share/sansu";
        QTest::newRow("variable beats a writable portable folder") << "prog" << true << ""
                                                                   << "class" << named << "class"
                                                                   << "prog";
        QTest::newRow("option beats the variable") << "usr/bin" << false << "class"
                                                   << "prog" << named << "class"
                                                   << "usr/share/sansu";
        QTest::newRow("option spelt with dots and a doubled slash")
            << "usr/bin" << false << "usr/../class//"
            << "" << named << "class"
            << "usr/share/sansu";
    }
    void plan() {
        QFETCH(QString, program);
        QFETCH(bool, writable);
        QFETCH(QString, option);
        QFETCH(QString, variable);
        QFETCH(int, kind);
        QFETCH(QString, data);
        QFETCH(QString, shipped);
        const Tree tree;
        const auto under = [&](const QString& p) { return p.isEmpty() ? p : tree.Path(p); };
        const Module1::DataFolderPlan plan =
            Module1::PlanDataFolder({tree.Path(program), writable, under(option), under(variable),
                                     tree.Path(QStringLiteral("home/.local/share"))});
        QCOMPARE(int(plan.kind), kind);
        QCOMPARE(plan.dataDir, tree.Dir(data));
        QCOMPARE(plan.shippedDir, tree.Dir(shipped));
    }

    void relativeOptionIsTakenFromTheWorkingFolder() {
        const Tree tree;
        const QString before = QDir::currentPath();
        QDir::setCurrent(tree.Path(QStringLiteral("usr")));
        const Module1::DataFolderPlan plan = Module1::PlanDataFolder(
            {tree.Path(QStringLiteral("usr/bin")), false, QStringLiteral("../class"), {}, {}});
        QDir::setCurrent(before);
        QCOMPARE(plan.dataDir, tree.Dir(QStringLiteral("class")));
    }

    void firstStartFillsAnOwnFolderWithTheShippedFiles() {
        const Tree tree;
        const Module1::DataFolderPlan plan =
            Module1::PlanDataFolder({tree.Path(QStringLiteral("usr/bin")),
                                     false,
                                     {},
                                     {},
                                     tree.Path(QStringLiteral("home/.local/share"))});
        QCOMPARE(Module1::PrepareDataFolder(plan), QString());
        for (const QString& name : Module1::ShippedSettingsFiles()) {
            QCOMPARE(TestSupport::ReadBytes(plan.dataDir + name),
                     TestSupport::ReadBytes(kShippedData + name));
            QVERIFY(QFileInfo(plan.dataDir + name).isWritable());
        }
        QVERIFY(QFileInfo::exists(plan.dataDir + QStringLiteral("seiseki.txt")));
        QCOMPARE(TestSupport::ReadBytes(plan.dataDir + QStringLiteral("seiseki.txt")),
                 QByteArray());
        // The sounds and pictures stay in the installation.
        QCOMPARE(QDir(plan.dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 Module1::ShippedSettingsFiles().size() + 1);
    }

    void laterStartsKeepWhatIsThereAndRestoreWhatWentMissing_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("own folder") << int(DataFolderKind::PerUser);
        QTest::newRow("named class folder") << int(DataFolderKind::Named);
    }
    void laterStartsKeepWhatIsThereAndRestoreWhatWentMissing() {
        QFETCH(int, kind);
        const Tree tree;
        Module1::DataFolderPlan plan;
        plan.kind = DataFolderKind(kind);
        plan.dataDir = tree.Dir(QStringLiteral("class"));
        plan.shippedDir = tree.Dir(QStringLiteral("usr/share/sansu"));
        QCOMPARE(Module1::PrepareDataFolder(plan), QString());
        const QByteArray edited =
            TestSupport::Cp932(QStringLiteral("[めっせーじ]\r\n1=せんせい\r\n"));
        const QByteArray grades =
            TestSupport::Cp932(QStringLiteral("2026/12/20 たしざん 98てん\r\n"));
        TestSupport::WriteBytes(plan.dataDir + QStringLiteral("msg.ini"), edited);
        TestSupport::WriteBytes(plan.dataDir + QStringLiteral("seiseki.txt"), grades);
        QFile::remove(plan.dataDir + QStringLiteral("kazu.ini"));

        QCOMPARE(Module1::PrepareDataFolder(plan), QString());
        QCOMPARE(TestSupport::ReadBytes(plan.dataDir + QStringLiteral("msg.ini")), edited);
        QCOMPARE(TestSupport::ReadBytes(plan.dataDir + QStringLiteral("seiseki.txt")), grades);
        QCOMPARE(TestSupport::ReadBytes(plan.dataDir + QStringLiteral("kazu.ini")),
                 TestSupport::ReadBytes(kShippedData + QStringLiteral("kazu.ini")));
        QVERIFY(!QFileInfo::exists(plan.dataDir + QStringLiteral("kazu.ini.part")));
    }

    void aNamedFolderThatIsNotThereIsRefusedNotMade() {
        const Tree tree;
        const Module1::DataFolderPlan plan =
            Module1::PlanDataFolder({tree.Path(QStringLiteral("usr/bin")),
                                     false,
                                     tree.Path(QStringLiteral("clas")),
                                     {},
                                     tree.Path(QStringLiteral("home/.local/share"))});
        const QString problem = Module1::PrepareDataFolder(plan);
        QVERIFY2(problem.contains(tree.Path(QStringLiteral("clas"))), qPrintable(problem));
        QVERIFY(!problem.contains(QLatin1Char('\n')));
        QVERIFY(!QFileInfo::exists(tree.Path(QStringLiteral("clas"))));
    }

    void aPortableFolderIsUsedAsItIs() {
        const Tree tree;
        const Module1::DataFolderPlan plan =
            Module1::PlanDataFolder({tree.Path(QStringLiteral("prog")), true, {}, {}, {}});
        QCOMPARE(Module1::PrepareDataFolder(plan), QString());
        QVERIFY(QDir(plan.dataDir).isEmpty());
    }

    void noHomeIsSaidInOneLine() {
        const Tree tree;
        const Module1::DataFolderPlan plan =
            Module1::PlanDataFolder({tree.Path(QStringLiteral("usr/bin")), false, {}, {}, {}});
        QVERIFY(!Module1::PrepareDataFolder(plan).isEmpty());
    }

    void soundsComeFromTheShippedDataFolder() {
        Module1::AppDir = QStringLiteral("/home/sensei/.local/share/sansu/");
        QCOMPARE(Module1::SoundFolder(), Module1::AppDir + QStringLiteral("sound/"));
        Module1::ShippedDataFolder = QStringLiteral("/usr/share/sansu/");
        QCOMPARE(Module1::SoundFolder(), QStringLiteral("/usr/share/sansu/sound/"));
        QCOMPARE(Module1::ShippedDataDir() + QStringLiteral("pictures/"),
                 QStringLiteral("/usr/share/sansu/pictures/"));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QStringList>("passedOn");
        using A = Module1::CommandLine::Action;
        const QString p = QStringLiteral("sansu");
        QTest::newRow("nothing") << QStringList{p} << int(A::Run) << "" << QStringList{p};
        QTest::newRow("folder apart") << QStringList{p, "--data-dir", "/srv/クラス"} << int(A::Run)
                                      << "/srv/クラス" << QStringList{p};
        QTest::newRow("folder joined")
            << QStringList{p, "--data-dir=/srv/a b"} << int(A::Run) << "/srv/a b" << QStringList{p};
        QTest::newRow("Qt's own options are passed on")
            << QStringList{p, "-platform", "offscreen", "--data-dir", "d"} << int(A::Run) << "d"
            << QStringList{p, "-platform", "offscreen"};
        QTest::newRow("help") << QStringList{p, "--help"} << int(A::Help) << "" << QStringList{p};
        QTest::newRow("short help") << QStringList{p, "-h"} << int(A::Help) << "" << QStringList{p};
        QTest::newRow("version before anything else")
            << QStringList{p, "--version", "--data-dir"} << int(A::Version) << "" << QStringList{p};
        QTest::newRow("folder missing")
            << QStringList{p, "--data-dir"} << int(A::Error) << "" << QStringList{p};
        QTest::newRow("folder empty")
            << QStringList{p, "--data-dir="} << int(A::Error) << "" << QStringList{p};
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, dataDir);
        QFETCH(QStringList, passedOn);
        const Module1::CommandLine line = Module1::ParseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.dataDir, dataDir);
        if (line.action == Module1::CommandLine::Action::Run) {
            QCOMPARE(line.passedOn, passedOn);
        }
        QCOMPARE(line.error.isEmpty(), line.action != Module1::CommandLine::Action::Error);
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "test_data_folder.moc"
