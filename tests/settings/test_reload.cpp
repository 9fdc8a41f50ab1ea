// Settings files shared with other copies of the program: a screen that opens later rereads a
// file only when someone changed it since it was read here, and titles keep no control
// characters. The other copy is a second process writing the file.

#include "files/file_stamp.h"
#include "settings/drill_kinds.h"
#include "settings/reload.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "settings/title_text.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// The file as the other copy leaves it: the first title changed, written by a process of its own
// either over the old bytes (same inode) or by a rename (a new one).
void OtherCopyWrites(const QString& path, const QString& title, bool replaced) {
    Module1::SectionArray sections;
    QVERIFY(Module1::LoadIniFile(sections, path) > 0);
    sections[0].values[0] = title;
    QTemporaryDir elsewhere;
    const QString staged = elsewhere.filePath(QStringLiteral("staged.ini"));
    QFile::copy(path, staged);
    QCOMPARE(Module1::WriteIniSections(sections, staged), Module1::IniWriteResult::Ok);
    const QString program = replaced ? QStringLiteral("mv") : QStringLiteral("cp");
    QCOMPARE(QProcess::execute(program, {staged, path}), 0);
}

} // namespace

class ReloadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rereadOnlyWhenTheFileChanged_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reread");
        QTest::newRow("nothing") << "none" << false;
        QTest::newRow("rewritten in place") << "in place" << true;
        QTest::newRow("replaced by a rename") << "replaced" << true;
        QTest::newRow("only its mode") << "mode" << false;
        QTest::newRow("deleted") << "deleted" << true;
    }
    void rereadOnlyWhenTheFileChanged() {
        QFETCH(QString, change);
        QFETCH(bool, reread);
        TestSupport::TestAppDir dir;
        Module1::LoadDrillSettings();
        const QString path = dir.file(QStringLiteral("tashizan.ini"));
        const QString shipped = Module1::TashizanSections[0].values[0];
        // What is in memory, so that a reread shows.
        Module1::TashizanSections[0].values[0] = QStringLiteral("メモリ");
        if (change == QLatin1String("in place") || change == QLatin1String("replaced")) {
            OtherCopyWrites(path, QStringLiteral("ほかの　せんせい"), change == "replaced");
        } else if (change == QLatin1String("mode")) {
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (change == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(path));
        }
        QCOMPARE(Module1::ReloadIfChanged(Module1::TashizanSections, "tashizan.ini"), reread);
        const QString expected = change == QLatin1String("in place") || change == "replaced"
                                     ? QStringLiteral("ほかの　せんせい")
                                     : QStringLiteral("メモリ"); // a missing file keeps memory
        QCOMPARE(Module1::TashizanSections[0].values[0], expected);
        QVERIFY(shipped != expected);
        // Read once, the file counts as unchanged until it changes again.
        QVERIFY(!Module1::ReloadIfChanged(Module1::TashizanSections, "tashizan.ini"));
    }

    void recordsThatNeverCameFromTheFileStay() {
        TestSupport::TestAppDir dir;
        Module1::SectionArray sections(1);
        sections[0].values = QStringList{QStringLiteral("てがき")};
        QVERIFY(!Module1::ReloadIfChanged(sections, QStringLiteral("kazu.ini")));
        QCOMPARE(sections[0].values[0], QStringLiteral("てがき"));
    }

    void ownWriteIsNoChangeFromElsewhere() {
        TestSupport::TestAppDir dir;
        Module1::LoadDrillSettings();
        const Module1::FileStamp read = *Module1::KnownStamp(dir.file("kazu.ini"));
        Module1::KazuSections[0].values[0] = QStringLiteral("じぶんで");
        QCOMPARE(Module1::WriteIniSections(Module1::KazuSections, dir.file("kazu.ini")),
                 Module1::IniWriteResult::Ok);
        QVERIFY(Module1::ChangedSince(QStringLiteral("kazu.ini"), read));
        Module1::RememberWritten(QStringLiteral("kazu.ini"));
        QVERIFY(!Module1::ReloadIfChanged(Module1::KazuSections, QStringLiteral("kazu.ini")));
    }

    void titlesLoseControlCharacters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << QStringLiteral("たしざん　１") << QStringLiteral("たしざん　１");
        QTest::newRow("NUL inside")
            << QString::fromUtf16(u"たし\u0000ざん", 5) << QStringLiteral("たしざん");
        QTest::newRow("TAB and line breaks")
            << QStringLiteral("\tた\r\nし\n") << QStringLiteral("たし");
        QTest::newRow("escape and DEL")
            << QStringLiteral("\x1b[31mあか\x7f") << QStringLiteral("[31mあか");
        QTest::newRow("C1 control") << QString::fromUtf16(u"あ\u0085い") << QStringLiteral("あい");
        QTest::newRow("spaces stay") << QStringLiteral(" あ　い ") << QStringLiteral(" あ　い ");
    }
    void titlesLoseControlCharacters() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(Module1::WithoutControlCharacters(typed), kept);
    }
};

QTEST_GUILESS_MAIN(ReloadTest)
#include "test_reload.moc"
