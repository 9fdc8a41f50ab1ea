#include "drill/squares.h"

#include "drill/print_sheets.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include "settings/drill_kinds.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace Module1 {

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int16_t>::max();

// The numbers an axis may take: at most two runs, as leaving 0 and 1 out splits one.
class Axis {
public:
    Axis(std::int32_t low, std::int32_t high, bool withoutZeroAndOne) {
        if (!withoutZeroAndOne) {
            Add(low, high);
            return;
        }
        Add(low, std::min(high, -1));
        Add(std::max(low, 2), high);
    }
    // The numbers from low to high alone.
    Axis Within(std::int32_t low, std::int32_t high) const {
        Axis within;
        for (const Run& run : runs_) {
            within.Add(std::max(run.low, low), std::min(run.high, high));
        }
        return within;
    }
    std::int32_t Count() const {
        std::int32_t count = 0;
        for (const Run& run : runs_) {
            count += run.high - run.low + 1;
        }
        return count;
    }
    // The k-th number, from the lowest.
    std::int32_t At(std::int32_t k) const {
        for (const Run& run : runs_) {
            const std::int32_t size = run.high - run.low + 1;
            if (k < size) {
                return run.low + k;
            }
            k -= size;
        }
        return 0;
    }
    std::int32_t Lowest() const { return runs_.empty() ? 0 : runs_.front().low; }
    std::int32_t Highest() const { return runs_.empty() ? 0 : runs_.back().high; }

private:
    Axis() = default;
    struct Run {
        std::int32_t low, high;
    };
    void Add(std::int32_t low, std::int32_t high) {
        if (low <= high) {
            runs_.push_back({low, high});
        }
    }
    std::vector<Run> runs_;
};

// `side` numbers of the axis in a shuffled order, each once while the axis holds enough; past
// that, every number once and the rest drawn again. A partial shuffle over the axis's places
// takes one draw per number, however wide the axis.
std::vector<std::int16_t> Pick(const Axis& axis, int side) {
    const std::int32_t count = axis.Count();
    std::vector<std::int16_t> picked;
    std::map<std::int32_t, std::int32_t> moved; // place → the place whose number now lies there
    const auto placeAt = [&moved](std::int32_t k) {
        const auto it = moved.find(k);
        return it == moved.end() ? k : it->second;
    };
    const std::int32_t distinct = std::min<std::int32_t>(count, side);
    for (std::int32_t i = 0; i < distinct; ++i) {
        const std::int32_t j = std::clamp(RandomBetween(i, count - 1), i, count - 1);
        const std::int32_t chosen = placeAt(j);
        moved[j] = placeAt(i);
        picked.push_back(static_cast<std::int16_t>(axis.At(chosen)));
    }
    while (static_cast<int>(picked.size()) < side) {
        const std::int32_t k = std::clamp(RandomBetween(0, count - 1), 0, count - 1);
        picked.push_back(static_cast<std::int16_t>(axis.At(k)));
    }
    if (distinct < side) {
        // The numbers drawn again would otherwise all stand at the end.
        for (int i = side - 1; i > 0; --i) {
            const std::int32_t j = std::clamp(RandomBetween(0, i), 0, i);
            std::swap(picked[static_cast<std::size_t>(i)], picked[static_cast<std::size_t>(j)]);
        }
    }
    return picked;
}

// The split of a subtraction: numbers across up to the split, numbers down from it, so that
// none is below zero. Of all splits the one that leaves both axes the most different numbers.
std::optional<std::int32_t> SubtractionSplit(const Axis& down, const Axis& across, int side) {
    if (down.Count() == 0 || across.Count() == 0 || down.Highest() < across.Lowest()) {
        return std::nullopt;
    }
    std::optional<std::int32_t> best;
    std::pair<std::int32_t, std::int32_t> bestScore{-1, -1};
    for (std::int32_t s = across.Lowest(); s <= down.Highest(); ++s) {
        const std::int32_t a = std::min<std::int32_t>(side, across.Within(kLowest, s).Count());
        const std::int32_t d = std::min<std::int32_t>(side, down.Within(s, kHighest).Count());
        const std::pair<std::int32_t, std::int32_t> score{std::min(a, d), a + d};
        if (a > 0 && d > 0 && score > bestScore) {
            bestScore = score;
            best = s;
        }
        if (std::min(a, d) == side) {
            break; // no split gives more
        }
    }
    return best;
}

} // namespace

std::int32_t Square::Answer(int row, int column) const {
    const DrillKind* kind = FindDrillKind(kindCode);
    return Compute(kind != nullptr ? kind->result : KindResult::Sum,
                   down.at(static_cast<std::size_t>(row)),
                   across.at(static_cast<std::size_t>(column)));
}

std::optional<Square> MakeSquare(std::int16_t kindCode, const SetRanges& ranges,
                                 const SquareSize& size) {
    const DrillKind* kind = FindDrillKind(kindCode);
    if (kind == nullptr || !kind->squares || size.side > kMostSquareSide) {
        return std::nullopt;
    }
    Axis down(ranges.xMin, ranges.xMax, size.withoutZeroAndOne);
    Axis across(ranges.yMin, ranges.yMax, size.withoutZeroAndOne);
    if (kind->result == KindResult::Difference) {
        const std::optional<std::int32_t> split = SubtractionSplit(down, across, size.side);
        if (!split) {
            return std::nullopt;
        }
        down = down.Within(*split, kHighest);
        across = across.Within(kLowest, *split);
    }
    if (down.Count() == 0 || across.Count() == 0) {
        return std::nullopt;
    }
    Square square;
    square.kindCode = kindCode;
    square.side = size.side;
    const std::vector<std::int16_t> rows = Pick(down, size.side);
    const std::vector<std::int16_t> columns = Pick(across, size.side);
    std::copy(rows.begin(), rows.end(), square.down.begin());
    std::copy(columns.begin(), columns.end(), square.across.begin());
    return square;
}

} // namespace Module1
