// Start-up: the program folder, the screen width and the six settings files in memory.

#include "drill/numbers.h"
#include "drill/sheet.h"
#include "settings/drill_kinds.h"
#include "settings/ini_file.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"

#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appDirEndsWithExactlyOneSeparator_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("appDir");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("plain folder")
            << QStringLiteral("/opt/sansu") << QStringLiteral("/opt/sansu/");
        QTest::newRow("already ends in one")
            << QStringLiteral("/opt/sansu/") << QStringLiteral("/opt/sansu/");
        QTest::newRow("Japanese folder") << QStringLiteral("/home/せんせい/さんすう")
                                         << QStringLiteral("/home/せんせい/さんすう/");
    }
    void appDirEndsWithExactlyOneSeparator() {
        QFETCH(QString, dir);
        QFETCH(QString, appDir);
        Module1::SetAppDir(dir);
        QCOMPARE(Module1::AppDir, appDir);
        Module1::AppDir.clear();
    }

    void folderNameInCodePage932IsToldAtStartUp() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        // "プロ" in code page 932 bytes, as an archive from another system unpacks it.
        const QByteArray folder = QFile::encodeName(dir.path()) + "\x83\x76\x83\x8D";
        QCOMPARE(mkdir(folder.constData(), 0755), 0);
        Module1::SetAppDir(QFile::decodeName(folder));
        QVERIFY(Module1::AppDirUnreachable());
        Module1::LoadMessageSettings();
        QCOMPARE(Module1::MessageTitle(), QStringLiteral("フォルダの名前が読めません"));
        QVERIFY(Module1::MessageBody().contains(QStringLiteral("英数字")));
        QCOMPARE(rmdir(folder.constData()), 0); // its name is beyond QTemporaryDir too

        // A folder whose name reads back is used as it is.
        Module1::SetAppDir(dir.path());
        QVERIFY(!Module1::AppDirUnreachable());
        Module1::AppDir.clear();
    }

    void screenWidthRoundsHalvesToEven_data() {
        QTest::addColumn<double>("twips");
        QTest::addColumn<double>("perPixel");
        QTest::addColumn<int>("px");
        QTest::newRow("1024 px") << 15360.0 << 15.0 << 1024;
        QTest::newRow("800 px") << 12000.0 << 15.0 << 800;
        QTest::newRow("800.5 goes to 800") << 1601.0 << 2.0 << 800;
        QTest::newRow("801.5 goes to 802") << 1603.0 << 2.0 << 802;
        QTest::newRow("800.4 goes to 800") << 8004.0 << 10.0 << 800;
    }
    void screenWidthRoundsHalvesToEven() {
        QFETCH(double, twips);
        QFETCH(double, perPixel);
        QFETCH(int, px);
        QCOMPARE(int(Module1::ScreenWidthFromTwips(twips, perPixel)), px);
    }

    void shippedFilesLoadWholeAndPassTheLayout() {
        TestSupport::TestAppDir dir;
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
        QCOMPARE(Module1::MsgSections.size(), std::size_t{1});
        QVERIFY(!Module1::MessageTitle().isEmpty());
        QVERIFY(Module1::MessageBody().contains(QLatin1Char('\n')));
        QCOMPARE(Module1::KazuSections.size(), std::size_t{5});
        for (const Module1::IniSection& s : Module1::KazuSections) {
            QCOMPARE(s.count, 3);
        }
        QCOMPARE(Module1::KazuSections[0].values[0], QStringLiteral("かぞえよう"));
        QCOMPARE(Module1::KazuSections[3].values[0], QStringLiteral("いくつ　ドリル　せいれつ"));
        for (std::int16_t kind = 1; kind <= 4; ++kind) {
            const Module1::SectionArray& sets = *Module1::SectionsOfKind(kind);
            QCOMPARE(sets.size(), std::size_t{5});
            for (const Module1::IniSection& s : sets) {
                QCOMPARE(s.count, 8);
                QVERIFY(s.values[7] == QLatin1String("0") || s.values[7] == QLatin1String("1"));
            }
        }
    }

    // Every shipped set must pass the editors' range and generation checks, or a teacher's first
    // save would be refused for a set they never touched.
    void shippedSetsPassBothEditorChecks() {
        TestSupport::TestAppDir dir;
        Module1::LoadDrillSettings();
        for (std::int16_t kind = 1; kind <= 4; ++kind) {
            const Module1::SectionArray& sets = *Module1::SectionsOfKind(kind);
            for (int s = 1; s <= 5; ++s) {
                const QStringList& v = sets[static_cast<std::size_t>(s - 1)].values;
                for (int pair = 1; pair <= 5; pair += 2) {
                    QVERIFY2(Module1::LeadingNumber(v[pair]) >= Module1::LeadingNumber(v[pair + 1]),
                             qPrintable(v[0]));
                }
                for (int row = 1; row <= 7; ++row) {
                    const auto n = Module1::ToInt16(v[row]);
                    QVERIFY2(n.has_value(), qPrintable(v[0]));
                    Module1::SetParams[static_cast<std::size_t>(row)][static_cast<std::size_t>(s)] =
                        *n;
                }
                for (int attempt = 0; attempt < 20; ++attempt) {
                    QVERIFY(Module1::MakeSheetForColumn(kind, s));
                    QVERIFY2(Module1::GenError == 0, qPrintable(v[0]));
                }
            }
        }
        for (const Module1::IniSection& s : Module1::KazuSections) {
            const double xmin = Module1::LeadingNumber(s.values[1]);
            const double xmax = Module1::LeadingNumber(s.values[2]);
            QVERIFY2(xmin > 0 && xmin <= xmax && xmax <= 10, qPrintable(s.values[0]));
        }
    }

    void missingFilesLeaveEmptyArraysAndEmptyMessage() {
        TestSupport::TestAppDir dir;
        QFile::remove(dir.file(QStringLiteral("msg.ini")));
        QFile::remove(dir.file(QStringLiteral("kazu.ini")));
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
        QVERIFY(Module1::MsgSections.empty());
        QVERIFY(Module1::MessageTitle().isEmpty());
        QVERIFY(Module1::MessageBody().isEmpty());
        QVERIFY(Module1::KazuSections.empty());
        QCOMPARE(Module1::TashizanSections.size(), std::size_t{5});
    }

    void shortMessageSectionGivesEmptyBody() {
        TestSupport::TestAppDir dir;
        TestSupport::WriteBytes(dir.file(QStringLiteral("msg.ini")),
                                TestSupport::Cp932(QStringLiteral("[m]\r\ntitle=がんばれ\r\n")));
        Module1::LoadMessageSettings();
        QCOMPARE(Module1::MessageTitle(), QStringLiteral("がんばれ"));
        QVERIFY(Module1::MessageBody().isEmpty());
    }

    void sixthSectionIsLoadedToo() {
        TestSupport::TestAppDir dir;
        QFile f(dir.file(QStringLiteral("tashizan.ini")));
        QVERIFY(f.open(QIODevice::Append));
        f.write("[extra]\r\nnote=1\r\n");
        f.close();
        Module1::LoadDrillSettings();
        QCOMPARE(Module1::TashizanSections.size(), std::size_t{6});
        QCOMPARE(Module1::TashizanSections[5].name, QStringLiteral("extra"));
    }

    void writePreservesFilePermissions() {
        TestSupport::TestAppDir dir;
        const QString path = dir.file(QStringLiteral("kazu.ini"));
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QFile::setPermissions(path, mode);
        Module1::LoadDrillSettings();
        Module1::IniSection s = Module1::KazuSections[0];
        s.values[0] = QStringLiteral("かぞえてみよう");
        QCOMPARE(Module1::WriteIniSection(s, path), Module1::IniWriteResult::Ok);
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 mode);
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
