#include "drill/fact_grid.h"

#include "drill/numbers.h"
#include "settings/drill_kinds.h"

#include <QDate>
#include <algorithm>
#include <numeric>

namespace Module1 {

namespace {

// The basic facts each kind's grid shows at the least.
FactExtent BasicFacts(std::int16_t kind) {
    switch (kind) {
    case kKindMultiplication:
        return {1, 9, 1, 9};
    case kKindSubtraction:
    case kKindRelation:
        return {0, 20, 0, 10};
    default:
        return {0, 10, 0, 10};
    }
}

void Reach(int& from, int& to, int low, int high) {
    if (low <= high) {
        from = std::min(from, std::max(low, 0));
        to = std::max(to, std::min(high, kLargestAxis));
    }
}

// The latest tries of one fact, oldest first once read out.
struct Recent {
    std::uint8_t count = 0;
    std::uint8_t next = 0;
    std::array<FactAnswer, kRecentTries> tries{};

    void Add(const FactAnswer& answer) {
        tries[next] = answer;
        next = static_cast<std::uint8_t>((next + 1) % kRecentTries);
        count = static_cast<std::uint8_t>(std::min(count + 1, kRecentTries));
    }
    FactState State(double knownSeconds) const {
        std::array<FactAnswer, kRecentTries> ordered{};
        for (int i = 0; i < count; ++i) {
            ordered[static_cast<std::size_t>(i)] =
                tries[static_cast<std::size_t>((next + kRecentTries - count + i) % kRecentTries)];
        }
        return StateOfTries(std::span(ordered).first(count), knownSeconds);
    }
};

bool Counts(const FactAnswer& answer, std::int16_t kind, const DateRange& range) {
    if (answer.kind != kind) {
        return false;
    }
    if (!range.from.isValid() && !range.to.isValid()) {
        return true;
    }
    return range.Contains(QDate::fromJulianDay(answer.Day()));
}

bool OnAnyGrid(const FactAnswer& answer) {
    return answer.a >= 0 && answer.a <= kLargestAxis && answer.b >= 0 && answer.b <= kLargestAxis;
}

// The worst state most children are in.
FactState MostChildren(const std::array<int, kFactStates>& children) {
    FactState most = FactState::Untried;
    int count = 0;
    for (const FactState state : {FactState::Missed, FactState::Slow, FactState::Known}) {
        const int n = children[static_cast<std::size_t>(state)];
        if (n > count) {
            most = state;
            count = n;
        }
    }
    return most;
}

FactGrid SummariseKind(std::int16_t kind, std::span<const AnswerRecord* const> records,
                       const FactOptions& options) {
    FactGrid grid;
    grid.kind = kind;
    FactExtent& e = grid.extent;
    e = ExtentOfKind(kind);
    for (const AnswerRecord* record : records) {
        for (const FactAnswer& answer : record->answers) {
            if (Counts(answer, kind, options.range) && OnAnyGrid(answer)) {
                Reach(e.aFrom, e.aTo, answer.a, answer.a);
                Reach(e.bFrom, e.bTo, answer.b, answer.b);
            }
        }
    }
    const std::size_t cellCount = static_cast<std::size_t>(e.Rows() * e.Columns());
    grid.cells.resize(cellCount);
    std::vector<Recent> recent(cellCount);
    std::vector<std::uint32_t> touched;
    // Every try's seconds with its cell, for the medians.
    std::vector<std::pair<std::uint32_t, float>> times;
    for (const AnswerRecord* record : records) {
        for (const FactAnswer& answer : record->answers) {
            if (!Counts(answer, kind, options.range)) {
                continue;
            }
            ++grid.answers;
            if (!e.Holds(answer.a, answer.b)) {
                ++grid.outside;
                continue;
            }
            const auto cell = static_cast<std::uint32_t>((answer.a - e.aFrom) * e.Columns() +
                                                         (answer.b - e.bFrom));
            FactCell& c = grid.cells[cell];
            ++c.tries;
            c.right += answer.right ? 1 : 0;
            times.emplace_back(cell, answer.seconds);
            if (recent[cell].count == 0) {
                touched.push_back(cell);
            }
            recent[cell].Add(answer);
        }
        // Each child's own state of each fact they tried.
        for (const std::uint32_t cell : touched) {
            ++grid.cells[cell]
                  .children[static_cast<std::size_t>(recent[cell].State(options.knownSeconds))];
            recent[cell] = {};
        }
        touched.clear();
    }
    // The medians: the times laid out cell by cell, then the middle of each cell's.
    std::vector<std::uint32_t> starts(cellCount + 1, 0);
    for (const auto& [cell, seconds] : times) {
        ++starts[cell + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<float> sorted(times.size());
    std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
    for (const auto& [cell, seconds] : times) {
        sorted[fill[cell]++] = seconds;
    }
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
        FactCell& c = grid.cells[cell];
        c.state = MostChildren(c.children);
        if (c.tries == 0) {
            continue;
        }
        const auto begin = sorted.begin() + starts[cell];
        const auto end = sorted.begin() + starts[cell + 1];
        const auto middle = begin + (end - begin) / 2;
        std::nth_element(begin, middle, end);
        c.medianSeconds = *middle;
        if ((end - begin) % 2 == 0) {
            c.medianSeconds = (c.medianSeconds + *std::max_element(begin, middle)) / 2.0F;
        }
    }
    return grid;
}

} // namespace

FactExtent ExtentOfKind(std::int16_t kind) {
    FactExtent e = BasicFacts(kind);
    const DrillKind* drillKind = FindDrillKind(kind);
    if (drillKind == nullptr) {
        return e;
    }
    for (const IniSection& set : *drillKind->sections) {
        if (set.values.size() <= kRowSwap) {
            continue;
        }
        const auto value = [&set](int row) {
            return ToInt16(set.values[static_cast<qsizetype>(row)]).value_or(0);
        };
        int aLow = value(kRowXMin), aHigh = value(kRowXMax);
        int bLow = value(kRowYMin), bHigh = value(kRowYMax);
        if (drillKind->swaps && value(kRowSwap) == 1) {
            // Every other problem shows Y first.
            aLow = bLow = std::min(aLow, bLow);
            aHigh = bHigh = std::max(aHigh, bHigh);
        }
        Reach(e.aFrom, e.aTo, aLow, aHigh);
        Reach(e.bFrom, e.bTo, bLow, bHigh);
    }
    return e;
}

std::vector<FactGrid> SummariseFacts(std::span<const AnswerRecord* const> records,
                                     const FactOptions& options) {
    std::vector<FactGrid> grids;
    for (const DrillKind& kind : kDrillKinds) {
        grids.push_back(SummariseKind(kind.code, records, options));
    }
    return grids;
}

FactState StateOfTries(std::span<const FactAnswer> tries, double knownSeconds) {
    if (tries.empty()) {
        return FactState::Untried;
    }
    bool slow = false;
    for (const FactAnswer& answer : tries) {
        if (!answer.right) {
            return FactState::Missed;
        }
        slow = slow || answer.seconds > knownSeconds;
    }
    return slow ? FactState::Slow : FactState::Known;
}

std::vector<Problem> HardestFacts(const FactGrid& grid, std::size_t most) {
    struct Hard {
        const FactCell* cell;
        int a, b;
    };
    std::vector<Hard> hard;
    const FactExtent& e = grid.extent;
    for (int a = e.aFrom; a <= e.aTo; ++a) {
        for (int b = e.bFrom; b <= e.bTo; ++b) {
            const FactCell& cell = grid.At(a, b);
            if (cell.state == FactState::Missed || cell.state == FactState::Slow) {
                hard.push_back({&cell, a, b});
            }
        }
    }
    std::stable_sort(hard.begin(), hard.end(), [](const Hard& x, const Hard& y) {
        if (x.cell->state != y.cell->state) {
            return x.cell->state == FactState::Missed;
        }
        if (x.cell->state == FactState::Missed) {
            // Cross-multiplied shares right: the lower first.
            return std::int64_t{x.cell->right} * y.cell->tries <
                   std::int64_t{y.cell->right} * x.cell->tries;
        }
        return x.cell->medianSeconds > y.cell->medianSeconds;
    });
    const DrillKind* kind = FindDrillKind(grid.kind);
    std::vector<Problem> facts;
    for (const Hard& h : hard) {
        if (facts.size() >= most || kind == nullptr) {
            break;
        }
        const int answer = kind->result == KindResult::Sum          ? h.a + h.b
                           : kind->result == KindResult::Difference ? h.a - h.b
                                                                    : h.a * h.b;
        facts.push_back({static_cast<std::int16_t>(h.a), static_cast<std::int16_t>(h.b),
                         static_cast<std::int16_t>(answer)});
    }
    return facts;
}

DateRange AnswerDates(std::span<const AnswerRecord* const> records) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool any = false;
    for (const AnswerRecord* record : records) {
        for (const FactAnswer& answer : record->answers) {
            first = any ? std::min(first, answer.Day()) : answer.Day();
            last = any ? std::max(last, answer.Day()) : answer.Day();
            any = true;
        }
    }
    return any ? DateRange{QDate::fromJulianDay(first), QDate::fromJulianDay(last)} : DateRange{};
}

} // namespace Module1
