// The child's best hundred-square time: kept per kind and size for the chosen child (or the
// data folder), beaten only by a time with nine in ten right, written whole with the group of a
// class folder, and never through a planted link.

#include "records/squares_best.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <sys/stat.h>

using TestSupport::Cp932;
using TestSupport::ReadBytes;

namespace {

const Module1::DrillKind& Addition() {
    return Module1::kDrillKinds[0];
}
const Module1::DrillKind& Multiplication() {
    return Module1::kDrillKinds[3];
}
const Module1::SquareSize& Hundred() {
    return Module1::kSquareSizes[0];
}
const Module1::SquareSize& TwentyFive() {
    return Module1::kSquareSizes[2];
}

// A class of 3, 5 and 12, with child number chosen (0: nobody).
void Choose(int number) {
    TestSupport::WriteBytes(
        Module1::AppDir + Module1::kClassListFile,
        Cp932(QStringLiteral("[名簿]\r\n3=あおき\r\n5=いとう\r\n12=うえだ\r\n")));
    const std::vector<Module1::ClassMember> list = Module1::LoadClassList(Module1::AppDir);
    Module1::ChosenChild = number == 0 ? Module1::ClassMember{} : *Module1::FindChild(list, number);
}

} // namespace

class TestSquaresBest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { dir_ = std::make_unique<TestSupport::TestAppDir>(); }
    void cleanup() { dir_.reset(); }

    // One square after another: what each does to the best kept, and the file after them.
    void aBestIsBeatenOnlyByAGoodSquare() {
        const QString path = Module1::AppDir + QStringLiteral("hyakumasu.ini");
        QVERIFY(!Module1::SquaresBest(Addition(), Hundred()));
        // Too many wrong for a best, however quick.
        Module1::BestOutcome o = Module1::KeepSquaresBest(Addition(), Hundred(), 89, 60);
        QVERIFY(!o.before && !o.first && !o.beaten && !o.lost);
        QVERIFY(!QFileInfo::exists(path));
        o = Module1::KeepSquaresBest(Addition(), Hundred(), 90, 150);
        QVERIFY(o.first && !o.beaten && !o.before);
        QCOMPARE(Module1::SquaresBest(Addition(), Hundred()), std::optional<int>(150));
        // As quick is no better.
        o = Module1::KeepSquaresBest(Addition(), Hundred(), 100, 150);
        QCOMPARE(o.before, std::optional<int>(150));
        QVERIFY(!o.beaten && !o.first);
        o = Module1::KeepSquaresBest(Addition(), Hundred(), 98, 121);
        QVERIFY(o.beaten);
        QCOMPARE(o.before, std::optional<int>(150));
        // Another kind and another size keep bests of their own.
        QVERIFY(Module1::KeepSquaresBest(Multiplication(), TwentyFive(), 25, 40).first);
        QVERIFY(Module1::KeepSquaresBest(Addition(), TwentyFive(), 23, 30).first);
        QCOMPARE(ReadBytes(path), Cp932(QStringLiteral("[じこベスト]\r\nたしざん100=121\r\n"
                                                       "かけざん25=40\r\nたしざん25=30\r\n")));
    }

    // With a class list each child has a best of their own, beside their record.
    void eachChildHasTheirOwn() {
        QVERIFY(Module1::KeepSquaresBest(Addition(), Hundred(), 100, 200).first);
        Choose(3);
        QVERIFY(!Module1::SquaresBest(Addition(), Hundred()));
        QVERIFY(Module1::KeepSquaresBest(Addition(), Hundred(), 100, 300).first);
        Choose(12);
        QVERIFY(Module1::KeepSquaresBest(Addition(), Hundred(), 100, 100).first);
        Choose(3);
        QCOMPARE(Module1::SquaresBest(Addition(), Hundred()), std::optional<int>(300));
        Choose(0);
        QCOMPARE(Module1::SquaresBest(Addition(), Hundred()), std::optional<int>(200));
        QCOMPARE(Module1::SquaresBestPath(3),
                 Module1::AppDir + QStringLiteral("seiseki/03-hyakumasu.ini"));
        QVERIFY(QFileInfo(Module1::SquaresBestPath(12)).isFile());
    }

    // A hand-edited value that is no time is no best, and a good square mends it.
    void aSpoiltValueIsNoBest() {
        const QString path = Module1::SquaresBestPath(0);
        TestSupport::WriteBytes(path, Cp932(QStringLiteral("[じこベスト]\r\nたしざん100=はやい\r\n"
                                                           "ほか=1\r\n")));
        QVERIFY(!Module1::SquaresBest(Addition(), Hundred()));
        QVERIFY(Module1::KeepSquaresBest(Addition(), Hundred(), 100, 500).first);
        QCOMPARE(ReadBytes(path),
                 Cp932(QStringLiteral("[じこベスト]\r\nたしざん100=500\r\nほか=1\r\n")));
    }

    // In a class folder the file is the group's; a link planted there is neither read nor
    // written through, and the time is told as lost.
    void aClassFolderKeepsItsRules() {
        QCOMPARE(::chmod(QFile::encodeName(Module1::AppDir).constData(), 02770), 0);
        Choose(5);
        QVERIFY(Module1::KeepSquaresBest(Addition(), Hundred(), 100, 99).first);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(Module1::SquaresBestPath(5)).constData(), &st), 0);
        QVERIFY((st.st_mode & S_IWGRP) != 0);
        QCOMPARE(st.st_mode & S_IWOTH, mode_t{0});

        QTemporaryDir elsewhere;
        const QString planted = elsewhere.filePath(QStringLiteral("best.ini"));
        TestSupport::WriteBytes(planted,
                                Cp932(QStringLiteral("[じこベスト]\r\nたしざん100=1\r\n")));
        Choose(0);
        QVERIFY(QFile::link(planted, Module1::SquaresBestPath(0)));
        QVERIFY(!Module1::SquaresBest(Addition(), Hundred()));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^best time not kept")));
        const Module1::BestOutcome o = Module1::KeepSquaresBest(Addition(), Hundred(), 100, 50);
        QVERIFY(o.first && o.lost);
        QCOMPARE(ReadBytes(planted), Cp932(QStringLiteral("[じこベスト]\r\nたしざん100=1\r\n")));
        QVERIFY(QFileInfo(Module1::SquaresBestPath(0)).isSymLink());
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_GUILESS_MAIN(TestSquaresBest)
#include "test_squares_best.moc"
