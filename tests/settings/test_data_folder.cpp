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
#include <sys/stat.h>
#include <unistd.h>

using Module1::DataFolderKind;

namespace {

constexpr QFile::Permissions kEveryone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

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

    // A data folder that cannot be found, made or written is said in one line that names the
    // two ways to another folder.
    void aFolderThatCannotBeUsedPointsToAnother_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("said");
        QTest::newRow("no home")
            << "no home"
            << "データのフォルダが決められません（HOME が設定されていません）。";
        QTest::newRow("a home that takes no folder") << "blocked"
                                                     << "を作れません。";
        QTest::newRow("a class folder that cannot be written") << "named read-only"
                                                               << "に書き込めません。";
    }
    void aFolderThatCannotBeUsedPointsToAnother() {
        QFETCH(QString, how);
        QFETCH(QString, said);
        const Tree tree;
        QString share = tree.Path(QStringLiteral("home/.local/share"));
        QString named;
        if (how == "no home") {
            share.clear();
        } else if (how == "blocked") {
            // A file where the folder's parent belongs binds the superuser too.
            QVERIFY(QDir(share).removeRecursively());
            TestSupport::WriteBytes(share, "x");
        } else {
            if (geteuid() == 0) {
                QSKIP("permissions do not bind the superuser");
            }
            named = tree.Path(QStringLiteral("class"));
            QFile::setPermissions(named, QFile::ReadOwner | QFile::ExeOwner);
        }
        const Module1::DataFolderPlan plan = Module1::PlanDataFolder(
            {tree.Path(QStringLiteral("usr/bin")), false, named, {}, share});
        const QString problem = Module1::PrepareDataFolder(plan);
        QVERIFY2(problem.contains(said), qPrintable(problem));
        QVERIFY2(problem.endsWith(QStringLiteral(
                     "書き込めるフォルダを --data-dir か SANSU_DATA_DIR で指定してください。")),
                 qPrintable(problem));
        QVERIFY(!problem.contains(QLatin1Char('\n')));
        QFile::setPermissions(tree.Path(QStringLiteral("class")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A child's results are nobody else's business: the own folder is the user's alone, also
    // one an earlier start made readable to all.
    void theOwnFolderIsPrivate_data() {
        QTest::addColumn<bool>("earlier"); // an earlier start left it 0755 with 0644 files
        QTest::newRow("first start") << false;
        QTest::newRow("left open by an earlier start") << true;
    }
    void theOwnFolderIsPrivate() {
        QFETCH(bool, earlier);
        const Tree tree;
        const QString share = tree.Path(QStringLiteral("home/.local/share"));
        const Module1::DataFolderPlan plan =
            Module1::PlanDataFolder({tree.Path(QStringLiteral("usr/bin")), false, {}, {}, share});
        const mode_t mask = umask(022);
        if (earlier) {
            QVERIFY(QDir().mkpath(plan.dataDir));
            for (const QString& name : Module1::ShippedSettingsFiles()) {
                QVERIFY(QFile::copy(kShippedData + name, plan.dataDir + name));
                QFile::setPermissions(plan.dataDir + name, QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadGroup | QFile::ReadOther);
            }
            TestSupport::WriteBytes(plan.dataDir + QStringLiteral("seiseki.txt"), "a\r\n");
        }
        const QString problem = Module1::PrepareDataFolder(plan);
        umask(mask);
        QCOMPARE(problem, QString());
        QCOMPARE(QFileInfo(plan.dataDir).permissions() & kEveryone,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QStringList files = Module1::ShippedSettingsFiles();
        files << QStringLiteral("seiseki.txt");
        for (const QString& name : files) {
            QCOMPARE(QFileInfo(plan.dataDir + name).permissions() & kEveryone,
                     QFile::ReadOwner | QFile::WriteOwner);
        }
        if (earlier) {
            QCOMPARE(TestSupport::ReadBytes(plan.dataDir + QStringLiteral("seiseki.txt")),
                     QByteArray("a\r\n"));
        }
    }

    // A named folder that is not fit is said in one Japanese line naming the folder.
    void aNamedFolderThatIsNotFitIsSaid_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("said");
        QTest::newRow("not there") << "missing"
                                   << "が見つかりません。";
        QTest::newRow("a file, not a folder") << "file"
                                              << "が見つかりません。";
        QTest::newRow("named in code page 932") << "cp932"
                                                << "の名前に読めない文字があります。";
        QTest::newRow("not writable") << "read-only"
                                      << "に書き込めません。";
    }
    void aNamedFolderThatIsNotFitIsSaid() {
        QFETCH(QString, how);
        QFETCH(QString, said);
        const Tree tree;
        QString named = tree.Path(QStringLiteral("clas"));
        if (how == "file") {
            TestSupport::WriteBytes(named, "x");
        } else if (how == "cp932") {
            const QByteArray bytes = QFile::encodeName(tree.Path(QString())) + "\x83\x4e\x83\x58";
            QCOMPARE(mkdir(bytes.constData(), 0755), 0);
            named = QFile::decodeName(bytes);
        } else if (how == "read-only") {
            if (geteuid() == 0) {
                QSKIP("permissions do not bind the superuser");
            }
            named = tree.Path(QStringLiteral("class"));
            QFile::setPermissions(named, QFile::ReadOwner | QFile::ExeOwner);
        }
        const Module1::DataFolderPlan plan =
            Module1::PlanDataFolder({tree.Path(QStringLiteral("usr/bin")), false, named, {}, {}});
        const QString problem = Module1::PrepareDataFolder(plan);
        QVERIFY2(problem.startsWith(QStringLiteral("データのフォルダ ") + plan.dataDir),
                 qPrintable(problem));
        QVERIFY2(problem.contains(said), qPrintable(problem));
        QVERIFY(!problem.contains(QLatin1Char('\n')));
        if (how == "cp932") {
            rmdir((QFile::encodeName(tree.Path(QString())) + "\x83\x4e\x83\x58").constData());
        } else if (how == "read-only") {
            QFile::setPermissions(named, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // A program folder whose name cannot be read is reported there, never swapped for the
    // per-user folder.
    void aProgramFolderWithAnUnreadableNameStays() {
        const Tree tree;
        const QString program = tree.Path(QStringLiteral("prog")) + QChar(0xFFFD) + "N";
        const Module1::DataFolderPlan plan = Module1::PlanDataFolder(
            {program, false, {}, {}, tree.Path(QStringLiteral("home/.local/share"))});
        QCOMPARE(int(plan.kind), int(DataFolderKind::Portable));
        QCOMPARE(plan.dataDir, program + QLatin1Char('/'));
        QVERIFY(Module1::NameUnreadable(plan.dataDir));
        QCOMPARE(Module1::PrepareDataFolder(plan), QString());
        QVERIFY(!QFileInfo::exists(tree.Path(QStringLiteral("home/.local/share/sansu"))));
    }

    void soundsComeFromTheShippedDataFolder() {
        Module1::AppDir = QStringLiteral("/home/sensei/.local/share/sansu/");
        QCOMPARE(Toolkit::SoundFolder(), Module1::AppDir + QStringLiteral("sound/"));
        Module1::ShippedDataFolder = QStringLiteral("/usr/share/sansu/");
        QCOMPARE(Toolkit::SoundFolder(), QStringLiteral("/usr/share/sansu/sound/"));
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
        QTest::newRow("Qt's options with their values, either spelling")
            << QStringList{p, "--style", "fusion", "-reverse", "-qwindowtitle=t", "-display", ":1"}
            << int(A::Run) << ""
            << QStringList{p, "--style", "fusion", "-reverse", "-qwindowtitle=t", "-display", ":1"};
        QTest::newRow("an option of no one's")
            << QStringList{p, "--no-such-option"} << int(A::Error) << "" << QStringList{p};
        QTest::newRow("a word that is no option")
            << QStringList{p, "--data-dir", "d", "class"} << int(A::Error) << "d" << QStringList{p};
        QTest::newRow("a one-dash word Qt does not know")
            << QStringList{p, "-colour"} << int(A::Error) << "" << QStringList{p};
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
