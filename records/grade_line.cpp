#include "records/grade_line.h"

#include "records/grade_store.h"
#include "settings/drill_kinds.h"

#include <array>

namespace Module1 {

static_assert(sizeof(GradeLine) <= 8, "a year of a class is held as lines");

void GradeLine::SetDate(QDate date) {
    const qint64 day = date.isValid() ? date.toJulianDay() : kNoDay;
    day_ = day > kNoDay && day <= INT32_MAX ? static_cast<std::int32_t>(day) : kNoDay;
}

void GradeLine::SetFields(const Fields& fields) {
    fields_ = JoinGradeFields(fields);
}

template <class Change> void GradeLine::Update(Change change) {
    Fields fields = Get();
    change(fields);
    fields_ = JoinGradeFields(fields);
}

void GradeLine::SetKind(LineKind kind) {
    Update([kind](Fields& f) { f.kind = kind; });
}

void GradeLine::SetValue(int value) {
    Update([value](Fields& f) { f.value = value; });
}

void GradeLine::SetTitle(QStringView title) {
    const std::uint32_t id = InternGradeText(title);
    Update([id](Fields& f) { f.title = id; });
}

void GradeLine::SetResult(QStringView result) {
    const std::uint32_t id = InternGradeText(result);
    Update([id](Fields& f) { f.result = id; });
}

int GradeLine::Losses() const {
    const Fields& f = Get();
    return f.kind == LineKind::GenerationError || f.kind == LineKind::Squares ? -1 : f.extra;
}

int GradeLine::Right() const {
    const Fields& f = Get();
    return f.kind == LineKind::Squares ? f.extra : -1;
}

void GradeLine::SetLosses(int losses) {
    Update([losses](Fields& f) { f.extra = losses; });
}

int GradeLine::Set() const {
    const Fields& f = Get();
    return f.kind == LineKind::GenerationError ? f.extra : 0;
}

void GradeLine::SetSet(int set) {
    Update([set](Fields& f) { f.extra = set; });
}

const QString& GradeLine::KindName() const {
    static const std::array<QString, kDrillKinds.size() + 1> names = [] {
        std::array<QString, kDrillKinds.size() + 1> all;
        for (std::size_t i = 0; i < kDrillKinds.size(); ++i) {
            all[i + 1] = kDrillKinds[i].name.toString();
        }
        return all;
    }();
    return names[Get().kindName];
}

bool GradeLine::SetKindName(QStringView name) {
    std::uint8_t code = 0;
    for (std::size_t i = 0; i < kDrillKinds.size(); ++i) {
        if (kDrillKinds[i].name == name) {
            code = static_cast<std::uint8_t>(i + 1);
        }
    }
    Update([code](Fields& f) { f.kindName = code; });
    return code != 0;
}

} // namespace Module1
