// The numbers of a hundred-square drill: from the set's ranges, each once while the range holds
// enough, 0 and 1 left out of the 64, subtraction laid out so that no answer is below zero, a
// set that cannot make the square refused, and its printed sheets repeatable by their number.

#include "drill/print_sheets.h"
#include "drill/random_source.h"
#include "drill/squares.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"

#include <QTest>
#include <algorithm>
#include <set>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

using Numbers = std::vector<int>;

Numbers Down(const Module1::Square& s) {
    return Numbers(s.down.begin(), s.down.begin() + s.side);
}
Numbers Across(const Module1::Square& s) {
    return Numbers(s.across.begin(), s.across.begin() + s.side);
}

Numbers Sorted(Numbers numbers) {
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::size_t Distinct(const Numbers& numbers) {
    return std::set<int>(numbers.begin(), numbers.end()).size();
}

// xMax, xMin, yMax, yMin as a set lists them; the result range and the swap play no part.
Module1::SetRanges Ranges(int xMax, int xMin, int yMax, int yMin) {
    return {std::int16_t(xMax), std::int16_t(xMin), std::int16_t(yMax), std::int16_t(yMin),
            std::int16_t(0),    std::int16_t(0),    std::int16_t(0)};
}

const Module1::SquareSize& Size(int side) {
    return *Module1::FindSquareSize(side);
}

} // namespace

class TestSquares : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
    }
    void cleanup() { dir_.reset(); }

    // Each row: the kind, the ranges, the size; the numbers every square must take down and
    // across (all of them, each once, when given whole; else within the bounds).
    void numbersComeFromTheRanges_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("xMax");
        QTest::addColumn<int>("xMin");
        QTest::addColumn<int>("yMax");
        QTest::addColumn<int>("yMin");
        QTest::addColumn<int>("side");
        QTest::addColumn<Numbers>("down");   // sorted, when every number is known
        QTest::addColumn<Numbers>("across"); // sorted, when every number is known
        const Numbers zeroToNine{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        const Numbers twoToNine{2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("100 of 0 to 9") << 1 << 9 << 0 << 9 << 0 << 10 << zeroToNine << zeroToNine;
        QTest::newRow("64 leaves 0 and 1 out")
            << 4 << 9 << 0 << 9 << 0 << 8 << twoToNine << twoToNine;
        QTest::newRow("64 of a negative range")
            << 1 << 3 << -6 << 9 << 2 << 8 << Numbers{-6, -5, -4, -3, -2, -1, 2, 3} << twoToNine;
        QTest::newRow("a range too short repeats")
            << 4 << 2 << 2 << 9 << 1 << 10 << Numbers(10, 2) << Numbers{};
        QTest::newRow("subtraction with borrowing")
            << 2 << 18 << 11 << 9 << 2 << 8 << Numbers{11, 12, 13, 14, 15, 16, 17, 18} << twoToNine;
        QTest::newRow("subtraction within 20")
            << 2 << 20 << 2 << 19 << 1 << 10 << Numbers{} << Numbers{};
        QTest::newRow("subtraction of overlapping ranges")
            << 2 << 10 << 2 << 9 << 1 << 5 << Numbers{} << Numbers{};
        QTest::newRow("25 of a wide range")
            << 1 << 30000 << 0 << 30000 << 0 << 5 << Numbers{} << Numbers{};
        QTest::newRow("products past 16 bits")
            << 4 << 300 << 200 << 300 << 200 << 5 << Numbers{} << Numbers{};
    }
    void numbersComeFromTheRanges() {
        QFETCH(int, kind);
        QFETCH(int, xMax);
        QFETCH(int, xMin);
        QFETCH(int, yMax);
        QFETCH(int, yMin);
        QFETCH(int, side);
        QFETCH(Numbers, down);
        QFETCH(Numbers, across);
        // Several squares, as the clock's draws give them.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const std::optional<Module1::Square> square =
                Module1::MakeSquare(std::int16_t(kind), Ranges(xMax, xMin, yMax, yMin), Size(side));
            QVERIFY(square);
            QCOMPARE(square->side, side);
            QCOMPARE(int(square->kindCode), kind);
            const Numbers rows = Down(*square);
            const Numbers columns = Across(*square);
            if (!down.empty()) {
                QCOMPARE(Sorted(rows), down);
            }
            if (!across.empty()) {
                QCOMPARE(Sorted(columns), across);
            }
            const std::size_t want = static_cast<std::size_t>(side);
            for (const auto& [numbers, low, high] :
                 {std::tuple{rows, xMin, xMax}, std::tuple{columns, yMin, yMax}}) {
                for (const int n : numbers) {
                    QVERIFY(n >= low && n <= high);
                    QVERIFY(!Size(side).withoutZeroAndOne || (n != 0 && n != 1));
                }
                // Each number once while the range holds enough (a subtraction's split is
                // tried below).
                if (high - low + 1 >= side && kind != 2) {
                    QCOMPARE(Distinct(numbers), want);
                }
            }
            for (int r = 0; r < side; ++r) {
                for (int c = 0; c < side; ++c) {
                    const std::int32_t x = rows[std::size_t(r)];
                    const std::int32_t y = columns[std::size_t(c)];
                    const std::int32_t expected = kind == 1 ? x + y : kind == 2 ? x - y : x * y;
                    QCOMPARE(square->Answer(r, c), expected);
                    if (kind == 2) {
                        QVERIFY(expected >= 0);
                    }
                }
            }
        }
    }

    // A subtraction split leaves both sides as many different numbers as it can.
    void subtractionKeepsTheMostNumbers() {
        const auto square =
            Module1::MakeSquare(Module1::kKindSubtraction, Ranges(20, 2, 19, 1), Size(10));
        QVERIFY(square);
        QCOMPARE(Distinct(Down(*square)), std::size_t{10});
        QCOMPARE(Distinct(Across(*square)), std::size_t{10});
        // 2 to 10 down and 1 to 9 across overlap: five and five at best, the rest again.
        const auto tight =
            Module1::MakeSquare(Module1::kKindSubtraction, Ranges(10, 2, 9, 1), Size(10));
        QVERIFY(tight);
        QVERIFY(std::min(Distinct(Down(*tight)), Distinct(Across(*tight))) == 5);
    }

    void whatCannotMakeASquareIsRefused_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("xMax");
        QTest::addColumn<int>("xMin");
        QTest::addColumn<int>("side");
        QTest::newRow("subtraction below every number across") << 2 << 3 << 1 << 10;
        QTest::newRow("64 of 0 and 1 alone") << 1 << 1 << 0 << 8;
        QTest::newRow("maximum below minimum") << 4 << 1 << 5 << 5;
        QTest::newRow("the relation kind has none") << 3 << 9 << 0 << 10;
    }
    void whatCannotMakeASquareIsRefused() {
        QFETCH(int, kind);
        QFETCH(int, xMax);
        QFETCH(int, xMin);
        QFETCH(int, side);
        QVERIFY(!Module1::MakeSquare(std::int16_t(kind), Ranges(xMax, xMin, 9, 5), Size(side)));
    }

    // Printed sheets: every sheet shuffled anew, the same number giving the same sheets, the
    // numbers from the set's ranges, and a set that cannot make the square refused.
    void printedSquaresRepeatByTheirNumber() {
        const auto texts = [](int side, int count, int number) {
            const Module1::Composed composed = Module1::ComposeSquaresPrint(
                Module1::kKindMultiplication, 5, Size(side), count, number);
            std::vector<QString> sheets;
            if (!composed.ok) {
                return sheets;
            }
            const Module1::SetRanges r = Module1::RangesOfSet(5);
            for (const Module1::Square& s : composed.job.squares) {
                QString text;
                for (int i = 0; i < s.side; ++i) {
                    if (s.down[std::size_t(i)] < r.xMin || s.down[std::size_t(i)] > r.xMax ||
                        s.across[std::size_t(i)] < r.yMin || s.across[std::size_t(i)] > r.yMax) {
                        return std::vector<QString>{};
                    }
                    text += QStringLiteral("%1x%2 ")
                                .arg(s.down[std::size_t(i)])
                                .arg(s.across[std::size_t(i)]);
                }
                sheets.push_back(text);
            }
            return sheets;
        };
        const std::vector<QString> first = texts(10, 4, 77);
        QCOMPARE(first.size(), std::size_t{4});
        Module1::Rnd();
        QCOMPARE(texts(10, 4, 77), first);
        QCOMPARE(texts(10, 1, 77), std::vector<QString>{first[0]});
        QVERIFY(first[0] != first[1]);
        QVERIFY(texts(10, 4, 78) != first);
        QVERIFY(texts(5, 4, 77) != first);
        QCOMPARE(texts(8, 21, 77).size(), std::size_t{20});

        Module1::SectionsOfKind(Module1::kKindSubtraction)->at(1).values = {
            QStringLiteral("ぎゃく"), "3", "1", "9", "5", "9", "0", "0"};
        const Module1::Composed refused =
            Module1::ComposeSquaresPrint(Module1::kKindSubtraction, 2, Size(10), 1);
        QVERIFY(!refused.ok);
        QVERIFY(refused.job.squares.empty());
        QCOMPARE(refused.refusal,
                 QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！\r\r"
                                "問題設定の範囲では、百ますを作れません。\r\r"
                                "ひきざん  問題番号2　「ぎゃく」"));
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_GUILESS_MAIN(TestSquares)
#include "test_squares.moc"
