#include "drill/count_range.h"

#include "drill/numbers.h"
#include "settings/settings_state.h"

#include <algorithm>

namespace Module1 {

namespace {
std::int16_t EntryOrOne(const IniSection* section, int entry, int limit) {
    std::int16_t value = 1;
    if (section != nullptr && entry < section->values.size()) {
        value = ToInt16(section->values[entry]).value_or(1);
    }
    return static_cast<std::int16_t>(std::clamp<int>(value, 1, std::max(limit, 1)));
}

const IniSection* Section(int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= KazuSections.size()) {
        return nullptr;
    }
    return &KazuSections[static_cast<std::size_t>(section)];
}
} // namespace

CountRange ReadCountRange(int section, int limit) {
    const IniSection* s = Section(section);
    CountRange range;
    range.min = EntryOrOne(s, 1, limit);
    range.max = EntryOrOne(s, 2, limit);
    range.min = std::min(range.min, range.max);
    return range;
}

QString CountDrillTitle(int section) {
    const IniSection* s = Section(section);
    if (s == nullptr || s->values.isEmpty()) {
        return {};
    }
    return s->values[0];
}

} // namespace Module1
