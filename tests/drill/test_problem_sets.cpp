// Reading and checking problem sets without any screen: the rules the arithmetic menus, the
// printed worksheets and the problem-set editors share.

#include "drill/problem_sets.h"
#include "drill/sheet.h"
#include "records/grade_record.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QTest>

namespace {

void PutSet(std::int16_t kind, int set, const QStringList& values) {
    Module1::SectionArray* sections = Module1::SectionsOfKind(kind);
    sections->resize(Module1::kSetCount);
    (*sections)[static_cast<std::size_t>(set - 1)].values = values;
}

std::int16_t Param(int row, int set) {
    return Module1::SetParams[static_cast<std::size_t>(row)][static_cast<std::size_t>(set)];
}

} // namespace

class TestProblemSets : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;

private Q_SLOTS:
    void init() { dir_ = std::make_unique<TestSupport::TestAppDir>(); }
    void cleanup() { dir_.reset(); }

    void loadSetReadsWhatIsThere_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("xMax");
        QTest::addColumn<int>("swap");
        const QStringList whole{"あ", "9", "0", "9", "0", "18", "0", "1"};
        const QStringList noSwap = whole.mid(0, 7);
        QTest::newRow("whole addition") << 1 << whole << true << 9 << 1;
        QTest::newRow("addition lacks the swap flag") << 1 << noSwap << false << 9 << 0;
        QTest::newRow("multiplication lacks the swap flag") << 4 << noSwap << false << 9 << 0;
        QTest::newRow("subtraction lacks the swap flag") << 2 << noSwap << true << 9 << 0;
        QTest::newRow("relation swap flag unreadable")
            << 3 << QStringList{"あ", "9", "0", "9", "0", "18", "0", "x"} << true << 9 << 0;
        QTest::newRow("a number out of 16 bits")
            << 2 << QStringList{"あ", "40000", "0", "9", "0", "18", "0", "0"} << false << 0 << 0;
        QTest::newRow("a word for a number")
            << 1 << QStringList{"あ", "9", "ten", "9", "0", "18", "0", "1"} << false << 9 << 1;
        QTest::newRow("title only") << 2 << QStringList{"あ"} << false << 0 << 0;
        QTest::newRow("empty section") << 1 << QStringList{} << false << 0 << 0;
    }
    void loadSetReadsWhatIsThere() {
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        QFETCH(bool, usable);
        QFETCH(int, xMax);
        QFETCH(int, swap);
        const auto code = static_cast<std::int16_t>(kind);
        PutSet(code, 3, values);
        QCOMPARE(Module1::LoadSet(code, 3), usable);
        QCOMPARE(Module1::SetTitles[3], values.value(0));
        QCOMPARE(int(Param(Module1::kRowKind, 3)), kind);
        QCOMPARE(int(Param(Module1::kRowXMax, 3)), xMax);
        QCOMPARE(int(Param(Module1::kRowSwap, 3)), swap);
    }

    void rangesInOrder_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("inOrder");
        QTest::newRow("ordered") << QStringList{"t", "9", "0", "9", "0", "18", "0", "0"} << true;
        QTest::newRow("equal bounds")
            << QStringList{"t", "5", "5", "5", "5", "5", "5", "0"} << true;
        QTest::newRow("X below") << QStringList{"t", "1", "2", "9", "0", "18", "0", "0"} << false;
        QTest::newRow("Y below") << QStringList{"t", "9", "0", "1", "2", "18", "0", "0"} << false;
        QTest::newRow("XY below") << QStringList{"t", "9", "0", "9", "0", "1", "2", "0"} << false;
        QTest::newRow("leading numbers")
            << QStringList{"t", "10cm", "9x", "9", "0", "18", "0", "0"} << true;
        QTest::newRow("negative bounds")
            << QStringList{"t", "-1", "-5", "9", "0", "18", "-20", "0"} << true;
    }
    void rangesInOrder() {
        QFETCH(QStringList, values);
        QFETCH(bool, inOrder);
        QCOMPARE(Module1::RangesInOrder(values), inOrder);
    }

    void generationCheck_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<bool>("generates");
        QTest::newRow("addition that fits")
            << 1 << QStringList{"t", "9", "0", "9", "0", "18", "0", "1"} << true << true;
        QTest::newRow("answers nobody can reach")
            << 1 << QStringList{"t", "3", "0", "3", "0", "100", "50", "0"} << true << false;
        QTest::newRow("subtraction without its flag")
            << 2 << QStringList{"t", "9", "5", "4", "0", "9", "0", ""} << true << true;
        QTest::newRow("a number out of 16 bits")
            << 4 << QStringList{"t", "9", "0", "99999", "0", "81", "0", "0"} << false << false;
    }
    void generationCheck() {
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        QFETCH(bool, numbers);
        QFETCH(bool, generates);
        const auto code = static_cast<std::int16_t>(kind);
        QCOMPARE(Module1::StoreSetNumbers(values, code, 2), numbers);
        if (numbers) {
            // The drills' sheet as a menu left it: the check must not take its place.
            Module1::OperandA.fill(7);
            Module1::Answers.fill(9);
            Module1::OperatorMark = QStringLiteral("?");
            QCOMPARE(Module1::SetGenerates(code, 2), generates);
            QCOMPARE(int(Module1::GenError), 0);
            QCOMPARE(Module1::OperandA[0], std::int16_t{7});
            QCOMPARE(Module1::Answers[9], std::int16_t{9});
            QCOMPARE(Module1::OperatorMark, QStringLiteral("?"));
        }
    }

    void currentSetColumn_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("column");
        for (const auto& [set, column] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {5, 5}, {6, 0}}) {
            QTest::addRow("%d", set) << set << column;
        }
    }
    void currentSetColumn() {
        QFETCH(int, set);
        QFETCH(int, column);
        Module1::CurrentSet = static_cast<std::int16_t>(set);
        QCOMPARE(int(Module1::CurrentSetColumn()), column);
    }

    void refusalsNameTheKindSetAndTitle() {
        PutSet(Module1::kKindSubtraction, 4, {"ひくかず", "9", "0", "9", "0", "9", "0", "0"});
        Module1::LoadSet(Module1::kKindSubtraction, 4);
        QCOMPARE(Module1::BrokenSetMessage(Module1::kKindSubtraction, 4),
                 QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！\r\r"
                                "問題設定ファイルに足りない値か、数でない値があります。\r\r"
                                "ひきざん  問題番号4　「ひくかず」"));
        QCOMPARE(Module1::FailedSetMessage(Module1::kKindSubtraction, 4),
                 QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！\r\r"
                                "問題設定エラー。エラーの詳細は成績表に記入されています。\r\r"
                                "ひきざん  問題番号4　「ひくかず」"));
    }

    void howManyGradeText_data() {
        QTest::addColumn<int>("wins");
        QTest::addColumn<int>("losses");
        QTest::addColumn<QString>("missed");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing missed")
            << 5 << 0 << QString() << QStringLiteral("5しょう 0ぱい （かぞえ間違えた数字は 　）");
        QTest::newRow("two missed")
            << 3 << 2 << QStringLiteral(" 4 7")
            << QStringLiteral("3しょう 2ぱい （かぞえ間違えた数字は  4 7　）");
    }
    void howManyGradeText() {
        QFETCH(int, wins);
        QFETCH(int, losses);
        QFETCH(QString, missed);
        QFETCH(QString, text);
        QCOMPARE(Module1::HowManyGradeText(wins, losses, missed), text);
    }
};

QTEST_GUILESS_MAIN(TestProblemSets)
#include "test_problem_sets.moc"
