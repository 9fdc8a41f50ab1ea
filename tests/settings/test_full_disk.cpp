// A save that runs out of room never replaces the file: at every point where the disk may fill
// up, the writer reports an I/O failure, the old file stays byte for byte and no temporary file
// is left. The room is cut with a file-size limit in a child process (CI runs as root, so
// permissions cannot stand in for a full disk).

#include "settings/ini_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Module1::IniSection;
using Module1::IniWriteResult;

namespace {

IniSection Set(int n, const QString& title) {
    IniSection s;
    s.name = QStringLiteral("set%1").arg(n);
    s.keys = QStringList{"title", "xmax", "xmin", "ymax", "ymin", "xymax", "xymin", "swap"};
    s.values = QStringList{title, "9", "1", "9", "1", "18", "2", "0"};
    s.count = 8;
    return s;
}

std::vector<IniSection> FiveSets(const QString& title) {
    std::vector<IniSection> sets;
    for (int n = 1; n <= 5; ++n) {
        sets.push_back(Set(n, title + QString::number(n)));
    }
    return sets;
}

// Writes the sets in a child whose files may grow to at most limit bytes; its exit code is the
// writer's result.
int WriteWithLimit(const std::vector<IniSection>& sets, const QString& path, rlim_t limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of killing
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) {
            _exit(100);
        }
        _exit(static_cast<int>(Module1::WriteIniSections(sets, path)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutWriteLeavesOldFile_data() {
        QTest::addColumn<QString>("cutBefore"); // where the room ends in the new file
        QTest::addColumn<int>("offset");        // bytes from there (negative: before)
        QTest::newRow("nothing written") << QString() << 0;
        QTest::newRow("inside a header") << QStringLiteral("[set3]") << 3;
        QTest::newRow("inside a value") << QStringLiteral("あたらしい4") << 2;
        QTest::newRow("at the last line end") << QStringLiteral("<end>") << -1;
    }
    void cutWriteLeavesOldFile() {
        QFETCH(QString, cutBefore);
        QFETCH(int, offset);
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("tashizan.ini"));
        // A teacher's comment and a sixth section the editor does not own.
        const QByteArray old = TestSupport::Cp932(QStringLiteral("; せんせいの メモ\r\n")) +
                               QByteArray("[extra]\r\nk=v\r\n");
        TestSupport::WriteBytes(path, old);
        QCOMPARE(Module1::WriteIniSections(FiveSets(QStringLiteral("ふるい")), path),
                 IniWriteResult::Ok);
        const QByteArray before = TestSupport::ReadBytes(path);

        // The new file as it would be, to find the cut point in it.
        const std::vector<IniSection> sets = FiveSets(QStringLiteral("あたらしい"));
        const QString probe = dir.file(QStringLiteral("probe.ini"));
        TestSupport::WriteBytes(probe, before);
        QCOMPARE(Module1::WriteIniSections(sets, probe), IniWriteResult::Ok);
        const QByteArray after = TestSupport::ReadBytes(probe);
        QFile::remove(probe);
        qsizetype limit = 0;
        if (cutBefore == QStringLiteral("<end>")) {
            limit = after.size() + offset;
        } else if (!cutBefore.isEmpty()) {
            const qsizetype at = after.indexOf(TestSupport::Cp932(cutBefore));
            QVERIFY(at > 0);
            limit = at + offset;
        }

        QCOMPARE(WriteWithLimit(sets, path, static_cast<rlim_t>(limit)),
                 int(IniWriteResult::IoError));
        QCOMPARE(TestSupport::ReadBytes(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tashizan.ini")});

        // With room for every byte the same save goes through.
        QCOMPARE(WriteWithLimit(sets, path, static_cast<rlim_t>(after.size())),
                 int(IniWriteResult::Ok));
        QCOMPARE(TestSupport::ReadBytes(path), after);
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "test_full_disk.moc"
