// The fact grid from answer records: a small fixture record read back and told cell by cell
// (known, slow, missed, not tried), the latest tries deciding, the teacher's time, the date range,
// the class's cells by most children, and how far each kind's grid reaches.

#include "drill/fact_grid.h"
#include "records/answer_reader.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QTest>

namespace {

// These tests run a fixture answer record, and small records built by hand, through SummariseFacts
// and check the grids that come out. A record goes in as a pointer in a list, one per child;
// GridOf then picks the grid of one kind, and At gives the cell to compare. Other tests take the
// same grids on to HardestFacts, or ask ExtentOfKind how far a grid reaches. The state shared
// between tests is the app directory, made anew around each run, and the global TashizanSections,
// which one test overwrites.
Module1::AnswerRecord Fixture() {
    Module1::AnswerRecord record;
    Module1::ReadAnswerFile(TestSupport::Fixture(QStringLiteral("kotae_fixture.csv")), record);
    return record;
}

// Returns a reference into the caller's vector, so the grids must be held in a named variable for
// as long as the cell is used; a temporary would leave it dangling. A missing kind ends the whole
// run through qFatal, which does not return, so nothing is needed after the loop.
const Module1::FactGrid& GridOf(const std::vector<Module1::FactGrid>& grids, std::int16_t kind) {
    for (const Module1::FactGrid& grid : grids) {
        if (grid.kind == kind) {
            return grid;
        }
    }
    qFatal("no grid of kind %d", kind);
}

// Stamps count seconds from Julian day 0. With stamp 0 the answer falls at midnight on 13 May
// 2024, day 2460444, giving 2460444 * 86400 = 212582361600, which needs 64 bits. Tries made
// without a stamp all share that moment.
Module1::FactAnswer Try(int a, int b, bool right, float seconds, std::int64_t stamp = 0) {
    Module1::FactAnswer answer;
    answer.stamp = QDate(2024, 5, 13).toJulianDay() * 86400 + stamp;
    answer.kind = Module1::kKindAddition;
    answer.a = static_cast<std::int16_t>(a);
    answer.b = static_cast<std::int16_t>(b);
    answer.right = right;
    answer.seconds = seconds;
    return answer;
}

const Module1::DateRange kMay{QDate(2024, 5, 1), QDate(2024, 5, 31)};

} // namespace

using Module1::FactState;
// addColumn and QFETCH carry values through Qt's metatype system, which is how FactState can be a
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Module1::FactState)

class FactGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and each data row, so no row sees
    // the directory of the one before.
    void init() { dir_ = std::make_unique<TestSupport::TestAppDir>(); }
    void cleanup() { dir_.reset(); }

    // Checks the reader before any summary is made, so a failure here points to the reading or the
    // fixture and not to the grid rules.
    void theFixtureRecordReadBack() {
        const Module1::AnswerRecord record = Fixture();
        QCOMPARE(record.files, 1);
        QCOMPARE(record.unreadable, 1); // the line that is no answer; the header is no fault
        QCOMPARE(record.answers.size(), std::size_t{15});
        const Module1::FactAnswer& first = record.answers.front();
        QCOMPARE(first.Day(), QDate(2024, 4, 1).toJulianDay());
        // The remainder after whole days is the time of day: 9 * 3600 = 32400 seconds, nine
        // o'clock.
        QCOMPARE(first.stamp % 86400, std::int64_t{9 * 3600});
        QCOMPARE(first.kind, Module1::kKindAddition);
        QCOMPARE(first.a, std::int16_t{3});
        QCOMPARE(first.b, std::int16_t{4});
        QVERIFY(!first.right);
        QCOMPARE(first.seconds, 2.0F);
        // The reader keeps operands too large for any grid; it is the summary that later counts
        // this one as outside.
        QCOMPARE(record.answers.back().a, std::int16_t{120});
    }

    // In May, known within 3 seconds; 3 + 4 was tried only in April.
    void cellsOfTheFixture_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<FactState>("state");
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("right");
        QTest::addColumn<float>("median");
        QTest::newRow("2 + 3 right and quick each time")
            << 2 << 3 << FactState::Known << 3 << 3 << 1.5F;
        // With two tries the median is the mean of both: 2 and 5 seconds give 3.5, over the limit
        // of 3, so the cell is slow although both were right.
        QTest::newRow("4 + 5 right, once in 5 seconds")
            << 4 << 5 << FactState::Slow << 2 << 2 << 3.5F;
        // A median of 2.0 is within the limit, yet one wrong try among the latest decides the
        // state.
        QTest::newRow("6 + 7 wrong among the latest")
            << 6 << 7 << FactState::Missed << 3 << 2 << 2.0F;
        // Only the latest three tries set the state, while tries and right still count all four,
        // the early wrong one included.
        QTest::newRow("8 + 9 wrong before the latest three")
            << 8 << 9 << FactState::Known << 4 << 3 << 1.0F;
        // An untried cell must hold exactly 0 as its median, since the fuzzy float comparison of
        // QCOMPARE accepts nothing but 0 against 0.
        QTest::newRow("3 + 4 outside the dates") << 3 << 4 << FactState::Untried << 0 << 0 << 0.0F;
        QTest::newRow("1 + 1 never tried") << 1 << 1 << FactState::Untried << 0 << 0 << 0.0F;
    }
    void cellsOfTheFixture() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(FactState, state);
        QFETCH(int, tries);
        QFETCH(int, right);
        QFETCH(float, median);
        const Module1::AnswerRecord record = Fixture();
        // One pointer in the list stands for a class of one child, so the cell's state is that
        // child's own.
        const Module1::AnswerRecord* records[] = {&record};
        const auto grids = Module1::SummariseFacts(records, {kMay, 3.0});
        const Module1::FactCell& cell = GridOf(grids, Module1::kKindAddition).At(a, b);
        QCOMPARE(cell.state, state);
        QCOMPARE(cell.tries, tries);
        QCOMPARE(cell.right, right);
        QCOMPARE(cell.medianSeconds, median);
    }

    void theTeachersTimeAndTheDates() {
        const Module1::AnswerRecord record = Fixture();
        const Module1::AnswerRecord* records[] = {&record};
        // The median of 3.5 for 4 + 5 is slow at a limit of 3 but known at 5; only the limit
        // differs from the table above.
        const auto patient = Module1::SummariseFacts(records, {kMay, 5.0});
        QCOMPARE(GridOf(patient, Module1::kKindAddition).At(4, 5).state, FactState::Known);
        // An empty range sets no bounds, so the April try of 3 + 4 now counts, and it was wrong.
        const auto always = Module1::SummariseFacts(records, {{}, 3.0});
        QCOMPARE(GridOf(always, Module1::kKindAddition).At(3, 4).state, FactState::Missed);
        const Module1::FactGrid& addition = GridOf(always, Module1::kKindAddition);
        // The count takes in the answer that has no cell: these 14 and the one multiplication make
        // up the 15 answers read.
        QCOMPARE(addition.answers, 14);
        QCOMPARE(addition.outside, 1); // 120 + 5 lies past the largest grid
        QCOMPARE(GridOf(always, Module1::kKindMultiplication).At(6, 7).state, FactState::Slow);
        const Module1::DateRange dates = Module1::AnswerDates(records);
        QCOMPARE(dates.from, QDate(2024, 4, 1));
        QCOMPARE(dates.to, QDate(2024, 5, 15));
    }

    // Each child's state of 2 + 3, and what the class's cell says.
    void theClassByMostChildren_data() {
        QTest::addColumn<QList<int>>("children"); // per child: 1 known, 2 slow, 3 missed
        QTest::addColumn<FactState>("state");
        QTest::newRow("most know it") << QList<int>{1, 1, 3} << FactState::Known;
        QTest::newRow("most missed it") << QList<int>{3, 3, 1, 2} << FactState::Missed;
        QTest::newRow("a tie goes to the worse") << QList<int>{1, 2} << FactState::Slow;
        QTest::newRow("one child") << QList<int>{3} << FactState::Missed;
    }
    void theClassByMostChildren() {
        QFETCH(QList<int>, children);
        QFETCH(FactState, state);
        std::vector<Module1::AnswerRecord> records;
        for (const int child : children) {
            Module1::AnswerRecord record;
            // Code 3 makes a wrong answer, code 2 a right one in 6 seconds, code 1 a right one in
            // 1 second. The summary below uses the default limit, so the test needs that limit to
            // lie between 1 and 6 seconds.
            record.answers.push_back(Try(2, 3, child != 3, child == 2 ? 6.0F : 1.0F));
            records.push_back(record);
        }
        // Addresses are taken only once records is full, because a push_back may move its elements
        // and leave earlier pointers dangling.
        std::vector<const Module1::AnswerRecord*> pointers;
        for (const Module1::AnswerRecord& record : records) {
            pointers.push_back(&record);
        }
        const auto grids = Module1::SummariseFacts(pointers, {});
        const Module1::FactCell& cell = GridOf(grids, Module1::kKindAddition).At(2, 3);
        QCOMPARE(cell.state, state);
        QCOMPARE(cell.tries, static_cast<int>(children.size()));
        // The children array is indexed by the numeric value of FactState. For the codes 3, 3, 1,
        // 2 it holds one child under Known and two under Missed.
        QCOMPARE(cell.children[static_cast<std::size_t>(FactState::Known)],
                 static_cast<int>(children.count(1)));
        QCOMPARE(cell.children[static_cast<std::size_t>(FactState::Missed)],
                 static_cast<int>(children.count(3)));
    }

    // For the sheet of hardest facts: the missed by their share right, then the slow by time.
    void theHardestFirst() {
        const Module1::AnswerRecord record = Fixture();
        const Module1::AnswerRecord* records[] = {&record};
        const auto grids = Module1::SummariseFacts(records, {{}, 3.0});
        const Module1::FactGrid& addition = GridOf(grids, Module1::kKindAddition);
        // Asking for 20 and getting 3 shows that known and untried cells are left out rather than
        // used to fill the list.
        const std::vector<Module1::Problem> all = Module1::HardestFacts(addition, 20);
        QCOMPARE(all.size(), std::size_t{3});
        // 3 + 4 comes first with 0 of 1 right, then 6 + 7 with 2 of 3, then the slow 4 + 5. The
        // extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((std::pair{all[0].a, all[0].b}), (std::pair<std::int16_t, std::int16_t>{3, 4}));
        QCOMPARE((std::pair{all[1].a, all[1].b}), (std::pair<std::int16_t, std::int16_t>{6, 7}));
        QCOMPARE((std::pair{all[2].a, all[2].b}), (std::pair<std::int16_t, std::int16_t>{4, 5}));
        QCOMPARE(all[1].answer, std::int16_t{13});
        QCOMPARE(Module1::HardestFacts(addition, 2).size(), std::size_t{2});
        const std::vector<Module1::Problem> times =
            Module1::HardestFacts(GridOf(grids, Module1::kKindMultiplication), 20);
        QCOMPARE(times.size(), std::size_t{1});
        QCOMPARE(times[0].answer, std::int16_t{42});
    }

    // At least the basic facts; further where the sets or the answers reach, never past 99.
    void howFarAGridReaches() {
        // These three hold with no answers given: the basic facts set the least reach of a kind.
        QCOMPARE(Module1::ExtentOfKind(Module1::kKindMultiplication).aFrom, 1);
        QCOMPARE(Module1::ExtentOfKind(Module1::kKindMultiplication).bTo, 9);
        QCOMPARE(Module1::ExtentOfKind(Module1::kKindSubtraction).aTo, 20);
        Module1::IniSection set;
        set.values = {QStringLiteral("大きい"), QStringLiteral("30"), QStringLiteral("0"),
                      QStringLiteral("12"),     QStringLiteral("0"),  QStringLiteral("100"),
                      QStringLiteral("0"),      QStringLiteral("1")};
        Module1::TashizanSections = {set};
        const Module1::FactExtent addition = Module1::ExtentOfKind(Module1::kKindAddition);
        // X and Y trade places in every other problem, so both reach 30.
        QCOMPARE(addition.aTo, 30);
        QCOMPARE(addition.bTo, 30);
        // Changing the local set does not touch the copy already in TashizanSections, so it is
        // assigned again. A reach of 500 is then cut to kLargestAxis.
        set.values[1] = QStringLiteral("500");
        Module1::TashizanSections = {set};
        QCOMPARE(Module1::ExtentOfKind(Module1::kKindAddition).aTo, Module1::kLargestAxis);

        Module1::AnswerRecord record;
        record.answers.push_back(Try(14, 13, true, 1));
        // The sections must be emptied first, or the set reaching 500 would still stretch the axes
        // and hide what the single answer 14 + 13 does. Each axis then grows on its own, to 14 and
        // to 13.
        Module1::TashizanSections.clear();
        const Module1::AnswerRecord* records[] = {&record};
        const auto grids = Module1::SummariseFacts(records, {});
        const Module1::FactGrid& grid = GridOf(grids, Module1::kKindAddition);
        QCOMPARE(grid.extent.aTo, 14);
        QCOMPARE(grid.extent.bTo, 13);
        QCOMPARE(grid.At(14, 13).state, FactState::Known);
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_MAIN(FactGridTest)
#include "test_fact_grid.moc"
