// The problems of printed worksheets: made by the drills' generators from the set in the
// settings, every one inside the set's ranges, and a set that cannot be filled refused with
// the arithmetic menu's own message.

#include "drill/print_sheets.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include "files/cp932.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"

#include <QTest>

using TestSupport::Cp932;

namespace {

// Puts one set's title and seven numbers into section `set - 1` of the kind.
void SetSet(std::int16_t kind, int set, const QStringList& values) {
    // Sets count from 1 and the array from 0, so set 3 lands in element 2. The pointer leads to
    // the shared settings themselves, so the next print sees the new values without a reload. The
    // index is unchecked: the sections must already be loaded and hold that many sets.
    Module1::SectionArray* sections = Module1::SectionsOfKind(kind);
    (*sections)[static_cast<std::size_t>(set - 1)].values = values;
}

// Counts CR LF pairs, so a last line without its line end would not be counted.
int GradeLineCount(const TestSupport::TestAppDir& dir) {
    return static_cast<int>(
        TestSupport::ReadBytes(dir.file(QStringLiteral("seiseki.txt"))).count("\r\n"));
}

} // namespace

class TestPrintSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test and every data row. Loading the settings anew matters
    // because SetSet changes shared sections that would otherwise carry over into the next test.
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
    }
    void cleanup() { dir_.reset(); }

    // Four kinds by five sets give twenty rows. Kind 3 stands apart: it has its own pair of marks
    // where the others end in an equals sign.
    void everyProblemObeysTheSet_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("operatorMark");
        QTest::addColumn<QString>("equalsMark");
        for (int kind = 1; kind <= 4; ++kind) {
            for (int set = 1; set <= 5; ++set) {
                QTest::addRow("%s %d", qPrintable(Module1::KindName(std::int16_t(kind))), set)
                    << kind << set
                    << (kind == 1   ? "+"
                        : kind == 2 ? "-"
                        : kind == 3 ? "／"
                                    : "×")
                    << (kind == 3 ? "＼" : "=");
            }
        }
    }
    void everyProblemObeysTheSet() {
        QFETCH(int, kind);
        QFETCH(int, set);
        QFETCH(QString, operatorMark);
        QFETCH(QString, equalsMark);
        const auto code = static_cast<std::int16_t>(kind);
        const Module1::Composed composed = Module1::ComposePrint(code, set, 3);
        QVERIFY2(composed.ok, qPrintable(composed.refusal));
        QCOMPARE(composed.job.sheets.size(), std::size_t{3});
        // The first value of a section is its title; the numbers follow from index 1.
        QCOMPARE(composed.job.title, Module1::SectionsOfKind(code)->at(set - 1).values[0]);
        QCOMPARE(composed.job.operatorMark, operatorMark);
        QCOMPARE(composed.job.equalsMark, equalsMark);
        // RangesOfSet is told the set but not the kind, so it is asked only after ComposePrint has
        // worked on this kind.
        const Module1::SetRanges r = Module1::RangesOfSet(set);
        for (const Module1::PrintedSheet& sheet : composed.job.sheets) {
            for (const Module1::Problem& p : sheet) {
                QVERIFY(Module1::Obeys(p, code, r));
                // Kinds 2 and 3 share the last branch: both answer a - b, so 9 and 4 must give 5.
                // The sum or product is worked out as int and cannot wrap at 16 bits before the
                // comparison.
                const int expected = kind == 1 ? p.a + p.b : kind == 4 ? p.a * p.b : p.a - p.b;
                QCOMPARE(int(p.answer), expected);
            }
        }
        // A print that succeeds must leave the grade file without a new line; only the generator's
        // failure is written there.
        QCOMPARE(GradeLineCount(*dir_), 0);
    }

    void swapFollowsTheDrillsRule() {
        // X always 7, Y always 2: a swapped problem shows 2 first.
        SetSet(Module1::kKindAddition, 1, {"s", "7", "7", "2", "2", "20", "0", "1"});
        const Module1::Composed composed = Module1::ComposePrint(Module1::kKindAddition, 1, 1);
        QVERIFY(composed.ok);
        // k counts from 0, so problem 1 is k = 0 and the swapped problems are the even values of
        // k.
        for (int k = 0; k < Module1::kProblemsPerSheet; ++k) {
            const Module1::Problem& p = composed.job.sheets[0][static_cast<std::size_t>(k)];
            // Problems 1, 3, 5 … of each ten are swapped.
            QCOMPARE(int(p.a), k % 2 == 0 ? 2 : 7);
            // The swap moves the operands only: 2 + 7 and 7 + 2 both give 9.
            QCOMPARE(int(p.answer), 9);
        }
    }

    // The rows sit on both sides of each limit: 0 is raised to 1 and 21 is cut to 20, while 1 and
    // 20 pass unchanged.
    void sheetCountIsClamped_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("made");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("20") << 20 << 20;
        QTest::newRow("21") << 21 << 20;
    }
    void sheetCountIsClamped() {
        QFETCH(int, asked);
        QFETCH(int, made);
        // A refusal needs no check of its own here: it would bring no sheets, and every row
        // expects at least one.
        const auto composed = Module1::ComposePrint(Module1::kKindAddition, 2, asked);
        QCOMPARE(int(composed.job.sheets.size()), made);
    }

    void aSheetNumberGivesTheSameSheetsAgain_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("set");
        QTest::newRow("たしざん 1") << 1 << 1;
        QTest::newRow("かんけい 3") << 3 << 3;
        QTest::newRow("かけざん 5") << 4 << 5;
    }
    void aSheetNumberGivesTheSameSheetsAgain() {
        QFETCH(int, kind);
        QFETCH(int, set);
        // Turns each sheet into one text so that whole prints can be compared at once. A refusal,
        // or a job that does not carry the number asked for, gives an empty list, which the size
        // check on the first print then catches.
        const auto sheets = [kind, set](int count, int number) {
            const Module1::Composed composed =
                Module1::ComposePrint(std::int16_t(kind), set, count, number);
            std::vector<QString> texts;
            if (!composed.ok || composed.job.number != number) {
                return texts;
            }
            for (const Module1::PrintedSheet& sheet : composed.job.sheets) {
                QString text;
                for (const Module1::Problem& p : sheet) {
                    // The separators keep different problems from running into the same text: 1,12
                    // and 11,2 stay apart.
                    text += QStringLiteral("%1,%2,%3;").arg(p.a).arg(p.b).arg(p.answer);
                }
                texts.push_back(text);
            }
            return texts;
        };
        const auto first = sheets(5, 1234);
        // QCOMPARE leaves the test when it fails, so this also guards the uses of first[0] and
        // first[1] below.
        QCOMPARE(first.size(), std::size_t{5});
        Module1::Rnd(); // other draws between the two prints change nothing
        QCOMPARE(sheets(5, 1234), first);
        // Fewer sheets of the same number are the first of them.
        const auto two = sheets(2, 1234);
        // This holds only while the sheet count has no influence on the draws; mixing it into the
        // start of the sequence would break reprinting part of a job.
        QCOMPARE(two, (std::vector<QString>{first[0], first[1]}));
        QVERIFY(sheets(5, 1235) != first);
        // Sheets within one print still differ, and a print without a number gets a new one.
        QVERIFY(first[0] != first[1]);
        // With the number left out its value cannot be foretold, so only its range is checked.
        const Module1::Composed fresh = Module1::ComposePrint(std::int16_t(kind), set, 1);
        QVERIFY(fresh.job.number >= Module1::kMinSheetNumber &&
                fresh.job.number <= Module1::kMaxSheetNumber);
    }

    void aSetTheGeneratorCannotFillIsRefused() {
        // The largest product is 2 × 2 = 4 and the smallest result allowed is 10, so no draw can
        // ever pass.
        SetSet(Module1::kKindMultiplication, 3, {"むり", "2", "1", "2", "1", "20", "10", "0"});
        const Module1::Composed composed =
            Module1::ComposePrint(Module1::kKindMultiplication, 3, 2);
        // Two sheets were asked for, but a refusal hands over none rather than those finished so
        // far.
        QVERIFY(!composed.ok);
        QVERIFY(composed.job.sheets.empty());
        QCOMPARE(composed.refusal,
                 QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！\r\r"
                                "問題設定エラー。エラーの詳細は成績表に記入されています。\r\r"
                                "かけざん  問題番号3　「むり」"));
        // The flag is shared, so it must be clear again after the refusal; left set, it would
        // still report this failure to whoever reads it next.
        QCOMPARE(Module1::GenError, std::int16_t{0});
        // The error line the message speaks of, as the menu writes it.
        QCOMPARE(GradeLineCount(*dir_), 1);
        // The file is in code page 932 and must be decoded before it is compared with Unicode
        // text. Only part of the line is matched, so whatever else it holds does not matter.
        QVERIFY(Module1::DecodeCp932(TestSupport::ReadBytes(dir_->file("seiseki.txt")))
                    .contains(QStringLiteral("   かけざん 3 「むり」 で、問題作成エラー")));
    }

    void aProblemBeyondTheCapIsRefusedThoughTheFlagEndsClear() {
        // Addition 1..2 + 1..2 with results 2..2: only 1 + 1 passes. The first problem spends
        // the whole cap and ends rejected; the other nine pass at once, so GenError ends 0.
        SetSet(Module1::kKindAddition, 1, {"ぎりぎり", "2", "1", "2", "1", "2", "2", "0"});
        std::vector<float> draws;
        const float two = TestSupport::DrawFor(2, 1, 2);
        const float one = TestSupport::DrawFor(1, 1, 2);
        // The bound is inclusive, which makes kMaxRejections + 1 tries: the last one goes past the
        // cap. Each try takes two draws, one per operand, and 2 + 2 = 4 misses the only allowed
        // result, 2.
        for (int i = 0; i <= Module1::kMaxRejections; ++i) {
            draws.insert(draws.end(), {two, two});
        }
        // Counting starts at 1 because the first problem has already had its draws. Each remaining
        // problem gets a single pair, 1 + 1 = 2, which passes at once.
        for (int i = 1; i < Module1::kProblemCount; ++i) {
            draws.insert(draws.end(), {one, one});
        }
        TestSupport::ScriptedDraws scripted(draws);
        const Module1::Composed composed = Module1::ComposePrint(Module1::kKindAddition, 1, 1);
        // Nothing left over shows that the generator went on through the remaining problems after
        // the first one failed, so the refusal cannot rest on the flag's last value.
        QCOMPARE(scripted.Left(), 0);
        QVERIFY(!composed.ok);
        QVERIFY(composed.refusal.startsWith(QStringLiteral("このもんだいはできません！")));
        QCOMPARE(GradeLineCount(*dir_), 1);
    }

    void aDamagedSetIsRefusedWithoutAGradeLine() {
        // Damaged in two ways: the X minimum is no number, and the list ends after the Y maximum.
        SetSet(Module1::kKindSubtraction, 4, {"こわれた", "9", "x", "9"});
        const Module1::Composed composed = Module1::ComposePrint(Module1::kKindSubtraction, 4, 1);
        QVERIFY(!composed.ok);
        QCOMPARE(composed.refusal,
                 QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！\r\r"
                                "問題設定ファイルに足りない値か、数でない値があります。\r\r"
                                "ひきざん  問題番号4　「こわれた」"));
        // This message points to the settings file, not to the grade sheet, so no line may be
        // written there.
        QCOMPARE(GradeLineCount(*dir_), 0);
    }

    // The menu plays a subtraction set whose file lacks the swap flag; paper takes it too.
    void aKindThatNeverSwapsPrintsWithoutItsSwapFlag() {
        // Seven values, the eighth being the swap flag. Any pair fits: results run from 5 - 4 = 1
        // to 9 - 0 = 9, inside 0 to 9, so only the absent flag could cause a refusal.
        SetSet(Module1::kKindSubtraction, 2, {"ひく", "9", "5", "4", "0", "9", "0"});
        const Module1::Composed composed = Module1::ComposePrint(Module1::kKindSubtraction, 2, 1);
        QVERIFY2(composed.ok, qPrintable(composed.refusal));
        QCOMPARE(composed.job.sheets.size(), std::size_t{1});
    }

    // Sheets of given facts: nothing else on them, every fact once before any comes again,
    // the same sheets for the same number; no facts, no sheets.
    void sheetsOfGivenFacts() {
        std::vector<Module1::Problem> facts;
        for (std::int16_t a = 2; a <= 8; ++a) {
            facts.push_back({a, 7, static_cast<std::int16_t>(a * 7)});
        }
        const Module1::Composed composed = Module1::ComposeFactsPrint(
            Module1::kKindMultiplication, facts, QStringLiteral("にがてな かけざん"), 3, 512);
        QVERIFY(composed.ok);
        QCOMPARE(composed.job.number, 512);
        QCOMPARE(composed.job.operatorMark, QStringLiteral("×"));
        QCOMPARE(composed.job.sheets.size(), std::size_t{3});
        // Holds the facts met in the current round. It lives outside the sheet loop because a
        // round may begin on one sheet and end on the next.
        std::vector<std::int16_t> round;
        for (const Module1::PrintedSheet& sheet : composed.job.sheets) {
            for (const Module1::Problem& p : sheet) {
                QCOMPARE(p.b, std::int16_t{7});
                QVERIFY(p.a >= 2 && p.a <= 8);
                QCOMPARE(p.answer, static_cast<std::int16_t>(p.a * 7));
                QVERIFY(std::find(round.begin(), round.end(), p.a) == round.end());
                round.push_back(p.a);
                // After seven different facts the round is full and a new one starts, so a fact
                // may follow itself directly across that border.
                if (round.size() == facts.size()) {
                    round.clear();
                }
            }
        }
        const Module1::Composed again = Module1::ComposeFactsPrint(
            Module1::kKindMultiplication, facts, QStringLiteral("にがてな かけざん"), 3, 512);
        for (std::size_t s = 0; s < 3; ++s) {
            for (std::size_t k = 0; k < Module1::kProblemsPerSheet; ++k) {
                // Comparing a is enough: b is always 7 and the answer follows from both.
                QCOMPARE(again.job.sheets[s][k].a, composed.job.sheets[s][k].a);
            }
        }
        const Module1::Composed none = Module1::ComposeFactsPrint(
            Module1::kKindAddition, {}, QStringLiteral("にがてな たしざん"), 1, 1);
        QVERIFY(!none.ok);
        QVERIFY(none.refusal.startsWith(QStringLiteral("にがてな もんだいが ありません。")));
    }

private:
    // Held by pointer so that init and cleanup can make and destroy a directory for each test,
    // while the test object itself lives through the whole run.
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_GUILESS_MAIN(TestPrintSheets)
#include "test_print_sheets.moc"
