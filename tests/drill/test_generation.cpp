// The random source and the four sheet generators, driven by scripted draws.

#include "drill/module1.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QSet>
#include <QTest>
#include <array>

using TestSupport::DrawFor;
using TestSupport::ScriptedDraws;

namespace {

struct Pair {
    int x, y;
};

// Operand ranges used by the scripted sheets.
constexpr int kLo = -100;
constexpr int kHi = 100;

// X is pushed before Y because the generators draw in that order. The bounds must be the ones the
// generator is given, since the same draw stands for another number in another range.
void AddPair(std::vector<float>& draws, Pair pair, int lo = kLo, int hi = kHi) {
    draws.push_back(DrawFor(pair.x, lo, hi));
    draws.push_back(DrawFor(pair.y, lo, hi));
}

// Rows from the top: kind, largest and smallest X, largest and smallest Y, largest and smallest
// result, swap flag. The sheet functions take the same order without the kind. Values must fit 16
// bits, as the cast would change larger ones.
void SetColumn(int column, std::array<int, 8> rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Module1::SetParams[r][static_cast<std::size_t>(column)] =
            static_cast<std::int16_t>(rows[r]);
    }
}

// Widened to int so that a sheet can be compared with a plain list in one step.
QList<int> Sheet(const std::array<std::int16_t, Module1::kProblemCount>& values) {
    return QList<int>(values.begin(), values.end());
}

} // namespace

class TestGeneration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sheets, marks, settings and GenError are shared by the whole program, so each row starts
    // from a reset. The test of unknown kinds relies on it: it expects OperatorMark to be empet
    // still.
    void init() { Module1::ResetModule1(); }
    void cleanup() { Module1::ResetModule1(); }

    void randomBetween_data();
    void randomBetween();
    void clockIsFoldedIntoEveryDraw();
    void drawsInOneTickDiffer();
    void drawsAreInRangeAndRoughlyUniform();

    void sheetOfEachKind_data();
    void sheetOfEachKind();
    void rejectedPairsAreDrawnAgain();
    void capEndsAnImpossibleSet();
    void genErrorTellsTheLastProblem_data();
    void genErrorTellsTheLastProblem();
    void xMaxBelowXMinFollowsTheFormula();
    void resultBeyondSixteenBitsIsRejected_data();
    void resultBeyondSixteenBitsIsRejected();
    void fixedRangesGiveOneProblem();
    void unknownKindOrColumnGeneratesNothing();
};

void TestGeneration::randomBetween_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("value");
    const float top = 0.99999994f; // the largest float below 1
    QTest::newRow("bottom") << 1 << 6 << 0.0f << 1;
    QTest::newRow("top") << 1 << 6 << top << 6;
    // The formula is (max - min + 1) * r + min, rounded down: 6 * 0.5 + 1 = 4.
    QTest::newRow("middle") << 1 << 6 << 0.5f << 4;
    QTest::newRow("single value") << 3 << 3 << top << 3;
    QTest::newRow("max below min, r zero") << 5 << 3 << 0.0f << 5;
    // The width becomes 3 - 5 + 1 = -1, so the value is 5 - 0.5 = 4.5, rounded down to 4. The
    // bounds are not put in order first.
    QTest::newRow("max below min, r half") << 5 << 3 << 0.5f << 4;
    QTest::newRow("max below min, r top") << 5 << 3 << top << 4;
    QTest::newRow("negative range") << -10 << -1 << 0.0f << -10;
    QTest::newRow("whole 16 bits, bottom") << -32768 << 32767 << 0.0f << -32768;
    // 65536 * r - 32768 is about 32767.996 and still rounds down to 32767.
    QTest::newRow("whole 16 bits, top") << -32768 << 32767 << top << 32767;
    // In single precision 32767 + 0.99999994 rounds to 32768; the value stays in range.
    QTest::newRow("largest value, rounding up") << 32767 << 32767 << top << 32767;
}

void TestGeneration::randomBetween() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(float, r);
    QFETCH(int, value);
    ScriptedDraws draws({r});
    QCOMPARE(Module1::RandomBetween(min, max), value);
    // Nothing left over shows that the single scripted draw was used.
    QCOMPARE(draws.Left(), 0);
}

void TestGeneration::clockIsFoldedIntoEveryDraw() {
    // Every single draw reads the clock once, RandomBetween included.
    int readings = 0;
    // The clock stands still at 1000; only the number of times it is asked matters here.
    Module1::SetClockForTesting([&readings] {
        ++readings;
        return std::uint64_t{1000};
    });
    for (int i = 0; i < 5; ++i) {
        Module1::Rnd();
    }
    QCOMPARE(readings, 5);
    // One more reading, from 5 to 6: RandomBetween takes exactly one draw.
    Module1::RandomBetween(1, 6);
    QCOMPARE(readings, 6);
}

void TestGeneration::drawsInOneTickDiffer() {
    // A frozen clock stands for a tight loop inside one clock tick: the clock is mixed into the
    // running state, not put in its place, so the draws still differ.
    Module1::SetClockForTesting([] { return std::uint64_t{123456789}; });
    QSet<float> frozen;
    for (int i = 0; i < 1000; ++i) {
        frozen.insert(Module1::Rnd());
    }
    // Up to 9 repeats in 1000 are let through, since a float draw can repeat by chance; a source
    // stuck on one value would leave a set of size 1.
    QVERIFY2(frozen.size() > 990, qPrintable(QString::number(frozen.size())));

    // Takes the frozen clock away, so the same check runs on real time.
    Module1::SetClockForTesting(nullptr);
    QSet<float> real;
    for (int i = 0; i < 1000; ++i) {
        real.insert(Module1::Rnd());
    }
    QVERIFY2(real.size() > 990, qPrintable(QString::number(real.size())));
}

void TestGeneration::drawsAreInRangeAndRoughlyUniform() {
    constexpr int kDraws = 60000;
    std::array<int, 6> counts{};
    double sum = 0;
    // Each round takes two draws, one raw and one through RandomBetween, so both are checked over
    // 60000 values.
    for (int i = 0; i < kDraws; ++i) {
        const float r = Module1::Rnd();
        QVERIFY(r >= 0.0f && r < 1.0f);
        sum += r;
        const int value = Module1::RandomBetween(1, 6);
        // Must come before the count: a value outside 1 to 6 would index past the array, and
        // QVERIFY leaves the test at once.
        QVERIFY(value >= 1 && value <= 6);
        ++counts[static_cast<std::size_t>(value - 1)];
    }
    // The mean of 60000 uniform draws has a standard deviation of about 0.0012, so 0.01 is more
    // than eight of them.
    QVERIFY(std::abs(sum / kDraws - 0.5) < 0.01);
    for (int count : counts) {
        // 10000 expected, about 91 standard deviation: 500 off is far beyond chance.
        QVERIFY2(std::abs(count - kDraws / 6) < 500, qPrintable(QString::number(count)));
    }
}

// Swapping takes effect just for the flag value 1, and just for addition and multiplication, where
// the answer does not depend on the order of the operands. Subtraction and relation keep X first
// even with the flag set.
void TestGeneration::sheetOfEachKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("swapXY");
    QTest::addColumn<QString>("operatorMark");
    QTest::addColumn<QString>("equalsMark");
    QTest::addColumn<bool>("swaps");
    QTest::newRow("addition") << 1 << 0 << "+"
                              << "=" << false;
    QTest::newRow("addition, swap") << 1 << 1 << "+"
                                    << "=" << true;
    QTest::newRow("addition, swap 2 is no swap") << 1 << 2 << "+"
                                                 << "=" << false;
    QTest::newRow("addition, swap -1 is no swap") << 1 << -1 << "+"
                                                  << "=" << false;
    QTest::newRow("subtraction, swap") << 2 << 1 << "-"
                                       << "=" << false;
    QTest::newRow("relation, swap") << 3 << 1 << "\uFF0F"
                                    << "\uFF3C" << false;
    QTest::newRow("multiplication") << 4 << 0 << "\u00D7"
                                    << "=" << false;
    QTest::newRow("multiplication, swap") << 4 << 1 << "\u00D7"
                                          << "=" << true;
}

void TestGeneration::sheetOfEachKind() {
    QFETCH(int, kind);
    QFETCH(int, swapXY);
    QFETCH(QString, operatorMark);
    QFETCH(QString, equalsMark);
    QFETCH(bool, swaps);
    // X from 11 to 20, Y from 1 to 10; every result passes.
    SetColumn(2, {kind, kHi, kLo, kHi, kLo, 32767, -32768, swapXY});
    std::vector<float> script;
    QList<int> a, b, answers;
    for (int i = 0; i < Module1::kProblemCount; ++i) {
        const int x = 11 + i;
        const int y = 1 + i;
        AddPair(script, {x, y});
        // Swapping touches every other problem, starting with the first: problem 1 shows 1 and 11,
        // problem 2 shows 12 and 2.
        const bool swapped = swaps && i % 2 == 0;
        a << (swapped ? y : x);
        b << (swapped ? x : y);
        // Worked out from X and Y as drawn; relation (kind 3) has the difference as its answer,
        // like subtraction.
        answers << (kind == 1 ? x + y : kind == 4 ? x * y : x - y);
    }
    ScriptedDraws draws(script);
    QVERIFY(Module1::MakeSheetForColumn(static_cast<std::int16_t>(kind), 2));
    // Ten problems use exactly 20 draws, so no pair was rejected on the way.
    QCOMPARE(draws.Left(), 0);
    QCOMPARE(Sheet(Module1::OperandA), a);
    QCOMPARE(Sheet(Module1::OperandB), b);
    QCOMPARE(Sheet(Module1::Answers), answers);
    QCOMPARE(Module1::OperatorMark, operatorMark);
    QCOMPARE(Module1::EqualsMark, equalsMark);
    QCOMPARE(Module1::GenError, std::int16_t{0});
}

void TestGeneration::rejectedPairsAreDrawnAgain() {
    // Differences from 0 to 9 only; negative results and results above 9 are drawn again.
    std::vector<float> script;
    // Three pairs for the first problem: 1 - 2 = -1 is too small, 20 - 1 = 19 too large, 7 - 3 = 4
    // is kept. The other nine pass at once with i - 0.
    AddPair(script, {1, 2});
    AddPair(script, {20, 1});
    AddPair(script, {7, 3});
    for (int i = 1; i < Module1::kProblemCount; ++i) {
        AddPair(script, {i, 0});
    }
    ScriptedDraws draws(script);
    Module1::MakeSubtractionSheet(kHi, kLo, kHi, kLo, 9, 0, 0);
    QCOMPARE(draws.Left(), 0);
    QCOMPARE(Sheet(Module1::OperandA), (QList<int>{7, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(Sheet(Module1::Answers), (QList<int>{4, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(Module1::GenError, std::int16_t{0});
}

void TestGeneration::capEndsAnImpossibleSet() {
    // X and Y from 1 to 2 can never sum to 10..20. The first problem spends all 10000 allowed
    // rejections and takes the 10001st pair; the nine others end at their first pair.
    std::vector<float> script;
    // Kept beside the draws so that the check below can tell which pair each problem ended with.
    std::vector<Pair> pairs;
    for (int k = 0; k < Module1::kMaxRejections + 10; ++k) {
        // Goes round (1,1), (2,1), (1,2), (2,2), so neighbouring pairs differ and taking one too
        // early or too late shows up.
        pairs.push_back({1 + k % 2, 1 + (k / 2) % 2});
        AddPair(script, pairs.back(), 1, 2);
    }
    ScriptedDraws draws(script);
    Module1::MakeAdditionSheet(2, 1, 2, 1, 20, 10, 0);
    // 10010 pairs of two draws each: 10001 for the first problem and one for each of the other
    // nine.
    QCOMPARE(draws.Used(), 2 * (Module1::kMaxRejections + 10));
    QCOMPARE(Module1::GenError, std::int16_t{1});
    for (int i = 0; i < Module1::kProblemCount; ++i) {
        // Problem 1 holds the pair at index 10000, which is (1,1) with answer 2; problem 2 the
        // next one, (2,1) with answer 3. The answer always belongs to the operands shown, even
        // when it lies outside the result range.
        const Pair taken = pairs[static_cast<std::size_t>(Module1::kMaxRejections + i)];
        QCOMPARE(int{Module1::OperandA[i]}, taken.x);
        QCOMPARE(int{Module1::OperandB[i]}, taken.y);
        QCOMPARE(int{Module1::Answers[i]}, taken.x + taken.y);
    }
}

// Per problem: how many rejected pairs are drawn, then whether a passing pair follows.
void TestGeneration::genErrorTellsTheLastProblem_data() {
    QTest::addColumn<QList<int>>("rejected");
    QTest::addColumn<QString>("passes");
    QTest::addColumn<int>("genError");
    const QList<int> none(10, 0);
    // The count of rejections runs through the whole sheet and is not reset per problem. Once
    // problem 1 has used it up, each later problem keeps its first pair, passing or not.
    const QList<int> afterCap{10001, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    QList<int> lastHitsCap = none;
    lastHitsCap[9] = 10001;
    QList<int> shared(10, 1111); // 9 x 1111 = 9999 before the last problem
    QTest::newRow("every pair passes") << none << "PPPPPPPPPP" << 0;
    // GenError reflects problem 10 alone: nine answers are out of range here, yet it stays 0.
    QTest::newRow("cap in problem 1, problem 10 passes") << afterCap << "FFFFFFFFFP" << 0;
    QTest::newRow("cap in problem 1, only problem 10 fails")
        << QList<int>{10001, 0, 0, 0, 0, 0, 0, 0, 0, 1} << "FPPPPPPPPF" << 1;
    QTest::newRow("cap in problem 10") << lastHitsCap << "PPPPPPPPPF" << 1;
    shared[9] = 1;
    // 9999 rejections before problem 10 and one in it make 10000, and the next pair may still be
    // drawn.
    QTest::newRow("shared count, 10000th rejection still allowed") << shared << "PPPPPPPPPP" << 0;
    shared[9] = 2;
    // The second failing pair of problem 10 is rejection 9999 + 2 = 10001, so it is kept and the
    // sheet ends with GenError 1.
    QTest::newRow("shared count, 10001st rejection ends") << shared << "PPPPPPPPPF" << 1;
}

void TestGeneration::genErrorTellsTheLastProblem() {
    QFETCH(QList<int>, rejected);
    QFETCH(QString, passes);
    QFETCH(int, genError);
    // Sums of exactly 10: the pair (1, 1) fails, (4, 6) passes.
    std::vector<float> script;
    for (int i = 0; i < Module1::kProblemCount; ++i) {
        for (int k = 0; k < rejected[i]; ++k) {
            AddPair(script, {1, 1});
        }
        // A problem marked F gets no passing pair: its last failing pair is the one that stays on
        // the sheet, which is why its answer is 2 below.
        if (passes[i] == QLatin1Char('P')) {
            AddPair(script, {4, 6});
        }
    }
    ScriptedDraws draws(script);
    Module1::MakeAdditionSheet(kHi, kLo, kHi, kLo, 10, 10, 0);
    QCOMPARE(draws.Left(), 0);
    QCOMPARE(int{Module1::GenError}, genError);
    for (int i = 0; i < Module1::kProblemCount; ++i) {
        QCOMPARE(int{Module1::Answers[i]}, passes[i] == QLatin1Char('P') ? 10 : 2);
    }
}

void TestGeneration::xMaxBelowXMinFollowsTheFormula() {
    // xMax 3 and xMin 5 give (-1) * r + 5: X is 5 when r is 0 and 4 otherwise.
    std::vector<float> script;
    for (int i = 0; i < Module1::kProblemCount; ++i) {
        // Problems at odd places take turns between a middle draw and the largest one, 0.5 and
        // 0.99999994; both must give 4.
        script.push_back(i % 2 == 0 ? 0.0f : (i % 4 == 1 ? 0.5f : 0.99999994f));
        // Y has the fixed range 0 to 0 but still uses up a draw, so the script needs an entry for
        // it.
        script.push_back(0.0f);
    }
    ScriptedDraws draws(script);
    Module1::MakeSubtractionSheet(3, 5, 0, 0, 100, -100, 0);
    QCOMPARE(draws.Left(), 0);
    QCOMPARE(Sheet(Module1::OperandA), (QList<int>{5, 4, 5, 4, 5, 4, 5, 4, 5, 4}));
    QCOMPARE(Module1::GenError, std::int16_t{0});
}

void TestGeneration::resultBeyondSixteenBitsIsRejected_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("xOver");
    QTest::addColumn<int>("yOver");
    QTest::addColumn<int>("xFits");
    QTest::addColumn<int>("yFits");
    // Wrapped to 16 bits, each overflowing result would pass the full result range.
    QTest::newRow("sum") << 1 << 32767 << 1 << 32766 << 1;
    // -32768 - 1 = -32769 would wrap to 32767. The fitting pair gives -32768, the smallest result
    // allowed, so the limit itself passes.
    QTest::newRow("difference") << 2 << -32768 << 1 << -32767 << 1;
    // 200 * 200 = 40000 would wrap to -25536, inside the range; 100 * 200 = 20000 fits as it is.
    QTest::newRow("product") << 4 << 200 << 200 << 100 << 200;
}

void TestGeneration::resultBeyondSixteenBitsIsRejected() {
    QFETCH(int, kind);
    QFETCH(int, xOver);
    QFETCH(int, yOver);
    QFETCH(int, xFits);
    QFETCH(int, yFits);
    SetColumn(1, {kind, 32767, -32768, 32767, -32768, 32767, -32768, 0});
    std::vector<float> script;
    // One overflowing pair goes first, followed by ten that fit. If it were accepted, two draws
    // would be left over and the first operand would be xOver.
    AddPair(script, {xOver, yOver}, -32768, 32767);
    for (int i = 0; i < Module1::kProblemCount; ++i) {
        AddPair(script, {xFits, yFits}, -32768, 32767);
    }
    ScriptedDraws draws(script);
    QVERIFY(Module1::MakeSheetForColumn(static_cast<std::int16_t>(kind), 1));
    QCOMPARE(draws.Left(), 0);
    QCOMPARE(int{Module1::OperandA[0]}, xFits);
    const int expected = kind == 1 ? xFits + yFits : kind == 4 ? xFits * yFits : xFits - yFits;
    QCOMPARE(Sheet(Module1::Answers), QList<int>(10, expected));
    QCOMPARE(Module1::GenError, std::int16_t{0});
}

void TestGeneration::fixedRangesGiveOneProblem() {
    // Real draws: equal bounds leave only one pair, and only its result decides.
    Module1::MakeMultiplicationSheet(4, 4, 3, 3, 12, 12, 1);
    // X is fixed at 4 and Y at 3, so the swap flag alone makes the first operands alternate
    // between 3 and 4.
    QCOMPARE(Sheet(Module1::Answers), QList<int>(10, 12));
    QCOMPARE(Sheet(Module1::OperandA), (QList<int>{3, 4, 3, 4, 3, 4, 3, 4, 3, 4}));
    QCOMPARE(Module1::GenError, std::int16_t{0});
    // 12 lies above the upper limit 11 and no other pair exists, so the rejections run out and the
    // last problem fails too.
    Module1::MakeMultiplicationSheet(4, 4, 3, 3, 11, 0, 1);
    QCOMPARE(Module1::GenError, std::int16_t{1});
}

void TestGeneration::unknownKindOrColumnGeneratesNothing() {
    // The column holds a usable addition set, so a refusal can come only from the kind or column
    // number passed in.
    SetColumn(1, {1, 9, 1, 9, 1, 18, 0, 0});
    // An empty script: the refusals below must come before any number is drawn.
    ScriptedDraws draws({});
    QVERIFY(!Module1::MakeSheetForColumn(0, 1));
    // Kinds run from 1 to 4, and 0 and 5 are their nearest neighbours outside.
    QVERIFY(!Module1::MakeSheetForColumn(5, 1));
    QVERIFY(!Module1::MakeSheetForColumn(1, 6));
    QVERIFY(!Module1::MakeSheetForColumn(1, -1));
    QVERIFY(Module1::OperatorMark.isEmpty());
}

QTEST_APPLESS_MAIN(TestGeneration)
#include "test_generation.moc"
