// Each chosen child's own record: every line of a drill lands in seiseki.txt unchanged and, with
// a child chosen, the same bytes in seiseki/NN.txt, whose folder and file the first line makes.

#include "records/child_record.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <sys/stat.h>

using TestSupport::Cp932;
using TestSupport::ReadBytes;

namespace {

using Append = std::function<bool()>;

QString Spaces(int count) {
    return QString(count, QLatin1Char(' '));
}

void FillTitles() {
    Module1::SetParams[Module1::kRowKind][2] = Module1::kKindAddition;
    Module1::SetTitles[2] = QStringLiteral("たしざん　5まで");
    Module1::CurrentSet = 2;
}

QString Record() {
    return Module1::AppDir + QStringLiteral("seiseki.txt");
}

// A class of 3, 7 and 12, with child number chosen.
void Choose(int number) {
    TestSupport::WriteBytes(
        Module1::AppDir + Module1::kClassListFile,
        Cp932(QStringLiteral("[名簿]\r\n3=あおき\r\n7=いとう\r\n12=うえだ\r\n")));
    Module1::ChosenChild = *Module1::FindChild(Module1::LoadClassList(Module1::AppDir), number);
}

void ExpectWarning() {
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^grade record not written")));
}

} // namespace

Q_DECLARE_METATYPE(Append)

class ChildRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::SetTodayForTesting(QDate(2003, 10, 26));
        FillTitles();
    }
    void cleanup() { dir_.reset(); }

    // The three kinds of line a drill writes.
    void appends_data() {
        QTest::addColumn<Append>("append");
        QTest::addColumn<QString>("line");
        const QString head = QStringLiteral("10-26-2003") + Spaces(5) +
                             QStringLiteral("たしざん　5まで") + Spaces(17) + QLatin1Char('\t');
        QTest::newRow("score") << Append([] {
            Module1::LastScore = 96;
            return Module1::LogScore();
        }) << head + QStringLiteral("96てん") + Spaces(4);
        QTest::newRow("counting game") << Append([] {
            Module1::StoreGradeDate(Module1::GradeDateText());
            Module1::StoreGradeTitle(QStringLiteral("たしざん　5まで"));
            Module1::StoreGradeScore(QStringLiteral("12かい"));
            return Module1::AppendGradeRecord();
        }) << head + QStringLiteral("12かい") + Spaces(4);
        QTest::newRow("how many buttons") << Append([] {
            Module1::StoreGradeDate(Module1::GradeDateText());
            Module1::StoreGradeTitle(QStringLiteral("たしざん　5まで"));
            return Module1::AppendGradeText(Module1::HowManyGradeText(3, 2, QStringLiteral(" 4")));
        }) << head + QStringLiteral("3しょう 2ぱい （かぞえ間違えた数字は  4　）");
    }

    void withoutAChildOnlyTheRecordGrows() {
        QFETCH(Append, append);
        QFETCH(QString, line);
        QVERIFY(append());
        QCOMPARE(ReadBytes(Record()), Cp932(line + QStringLiteral("\r\n")));
        QVERIFY(!QFileInfo::exists(Module1::AppDir + Module1::kChildRecordFolder));
    }
    void withoutAChildOnlyTheRecordGrows_data() { appends_data(); }

    void chosenChildGetsTheSameBytes() {
        QFETCH(Append, append);
        QFETCH(QString, line);
        TestSupport::WriteBytes(Record(), Cp932(QStringLiteral("まえから\r\n")));
        Choose(3);
        QVERIFY(append());
        QVERIFY(append());
        const QByteArray bytes = Cp932(line + QStringLiteral("\r\n"));
        QCOMPARE(ReadBytes(Record()), Cp932(QStringLiteral("まえから\r\n")) + bytes + bytes);
        QCOMPARE(ReadBytes(Module1::AppDir + QStringLiteral("seiseki/03.txt")), bytes + bytes);
        // Another child's lines go to their own file only.
        Choose(12);
        QVERIFY(append());
        QCOMPARE(ReadBytes(Module1::AppDir + QStringLiteral("seiseki/03.txt")), bytes + bytes);
        QCOMPARE(ReadBytes(Module1::AppDir + QStringLiteral("seiseki/12.txt")), bytes);
    }
    void chosenChildGetsTheSameBytes_data() { appends_data(); }

    // The list is read before every line: a child the teacher removed, renumbered or whose
    // number went to another child since they were chosen gets nothing more, and nobody else
    // gets their line; seiseki.txt has it as ever.
    void childNoLongerListedGetsNothing_data() {
        QTest::addColumn<QString>("listNow");
        QTest::newRow("removed") << "[名簿]\r\n7=いとう\r\n12=うえだ\r\n";
        QTest::newRow("swapped with 7") << "[名簿]\r\n7=あおき\r\n3=いとう\r\n12=うえだ\r\n";
        QTest::newRow("number given to a new child") << "[名簿]\r\n3=あらい\r\n7=いとう\r\n";
        QTest::newRow("list gone") << QString();
    }
    void childNoLongerListedGetsNothing() {
        QFETCH(QString, listNow);
        Choose(3);
        Module1::LastScore = 70;
        QVERIFY(Module1::LogScore());
        if (listNow.isEmpty()) {
            QVERIFY(QFile::remove(Module1::AppDir + Module1::kClassListFile));
        } else {
            TestSupport::WriteBytes(Module1::AppDir + Module1::kClassListFile, Cp932(listNow));
        }
        Module1::LastScore = 90;
        QVERIFY(Module1::LogScore());
        QCOMPARE(Module1::ChosenChild.number, 0);
        QVERIFY(ReadBytes(Record()).contains("90"));
        QVERIFY(!ReadBytes(Module1::ChildRecordPath(3)).contains("90"));
        QCOMPARE(QDir(Module1::AppDir + Module1::kChildRecordFolder)
                     .entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("03.txt")});
    }

    // A set the generator refused tells the teacher about the settings, not about a child.
    void generationErrorStaysInTheClassRecord() {
        Choose(3);
        QVERIFY(Module1::LogGenerationError());
        QVERIFY(ReadBytes(Record()).contains(Cp932(QStringLiteral("たしざん 2 「"))));
        QVERIFY(!QFileInfo::exists(Module1::ChildRecordPath(3)));
    }

    // Both appends are tried; either failing makes the result false.
    void failureOfEitherIsReported_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<bool>("recordGetsLine");
        QTest::addColumn<bool>("childGetsLine");
        QTest::newRow("seiseki.txt missing") << "record" << false << true;
        QTest::newRow("seiseki is a file") << "folder file" << true << false;
        QTest::newRow("seiseki is a link") << "folder link" << true << false;
        QTest::newRow("child's record is a folder") << "child folder" << true << false;
    }
    void failureOfEitherIsReported() {
        QFETCH(QString, spoil);
        QFETCH(bool, recordGetsLine);
        QFETCH(bool, childGetsLine);
        const QString folder = Module1::AppDir + Module1::kChildRecordFolder;
        QTemporaryDir elsewhere;
        if (spoil == "record") {
            QVERIFY(QFile::remove(Record()));
        } else if (spoil == "folder file") {
            TestSupport::WriteBytes(folder, {});
        } else if (spoil == "folder link") {
            QVERIFY(QFile::link(elsewhere.path(), folder));
        } else {
            QVERIFY(QDir().mkpath(Module1::ChildRecordPath(3)));
        }
        ExpectWarning();
        Choose(3);
        Module1::LastScore = 80;
        QVERIFY(!Module1::LogScore());
        QCOMPARE(ReadBytes(Record()).contains("80"), recordGetsLine);
        QCOMPARE(QFileInfo(Module1::ChildRecordPath(3)).isFile(), childGetsLine);
        // seiseki.txt is still never made by a drill, and nothing went through the link.
        QCOMPARE(QFileInfo::exists(Record()), spoil != "record");
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    // In a class folder the group shares the records, so the folder made for them is shared too.
    void folderFollowsTheDataFolder_data() {
        QTest::addColumn<int>("dataMode");
        QTest::addColumn<bool>("groupWrites");
        QTest::newRow("private folder") << 0700 << false;
        QTest::newRow("class folder") << 02770 << true;
    }
    void folderFollowsTheDataFolder() {
        QFETCH(int, dataMode);
        QFETCH(bool, groupWrites);
        QCOMPARE(
            ::chmod(QFile::encodeName(Module1::AppDir).constData(), static_cast<mode_t>(dataMode)),
            0);
        Choose(7);
        QVERIFY(Module1::LogScore());
        struct stat st {};
        QCOMPARE(
            ::stat(QFile::encodeName(Module1::AppDir + Module1::kChildRecordFolder).constData(),
                   &st),
            0);
        QCOMPARE((st.st_mode & S_IWGRP) != 0, groupWrites);
        QCOMPARE((st.st_mode & S_ISGID) != 0, groupWrites);
        QCOMPARE(st.st_mode & S_IWOTH, mode_t{0});
        // A child's results in a private folder are nobody else's to read.
        QCOMPARE((st.st_mode & 077) == 0, !groupWrites);
        QCOMPARE(::stat(QFile::encodeName(Module1::ChildRecordPath(7)).constData(), &st), 0);
        QCOMPARE((st.st_mode & S_IWGRP) != 0, groupWrites);
        QCOMPARE(st.st_mode & S_IWOTH, mode_t{0});
        QCOMPARE((st.st_mode & 077) == 0, !groupWrites);
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_GUILESS_MAIN(ChildRecordTest)
#include "test_child_record.moc"
