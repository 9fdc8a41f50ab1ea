#pragma once
// One line of the grade record as the teacher's desk holds it, read back from seiseki.txt.

#include "records/stable_store.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <climits>
#include <cstdint>

namespace Module1 {

enum class LineKind : std::uint8_t {
    Score,           // "90てん": an arithmetic or typed number drill
    Count,           // "12かい": the counting game
    Text,            // free text; "3しょう 2ぱい …" from the how-many button drills
    GenerationError, // a set the generator could not fill
    Squares          // "98こ125秒": a hundred-square drill, its value the seconds
};

// One line of the record in 8 bytes: a year of a class is a hundred thousand of them. A line
// is its day and the number of its fields (title, result, kind and numbers), each different set
// of fields held once for the whole program: a record repeats a few dozen titles, and the kind
// and the numbers follow from the result. The texts are held once too. Any thread may make and
// read lines: a line a thread holds stays valid while others add more.
class GradeLine {
public:
    QDate Date() const { return day_ == kNoDay ? QDate() : QDate::fromJulianDay(day_); }
    void SetDate(QDate date);
    LineKind Kind() const;
    void SetKind(LineKind kind);
    // The score, the count or the wins (しょう); -1 when the line has none.
    int Value() const;
    void SetValue(int value);
    // Blanks around it removed.
    const QString& Title() const;
    void SetTitle(QStringView title);
    // The result text as written, blanks around it removed.
    const QString& Result() const;
    void SetResult(QStringView result);
    // The number Title() and Result() stand for: equal numbers, equal texts.
    std::uint32_t TitleId() const;
    std::uint32_t ResultId() const;
    // The number of all fields but the date: lines with equal numbers differ in their date alone.
    std::uint32_t FieldsId() const { return fields_; }
    // The losses (ぱい) of a how-many result; -1 otherwise.
    int Losses() const;
    // The squares right of a hundred-square result; -1 otherwise.
    int Right() const;
    void SetLosses(int losses);
    // A generation error's kind (たしざん …), empty for other lines.
    const QString& KindName() const;
    // False, leaving the kind empty, for a name that is no drill kind.
    bool SetKindName(QStringView name);
    // A generation error's set number, 0 for other lines.
    int Set() const;
    void SetSet(int set);

    struct Fields {
        std::uint32_t title = 0; // 0 is the empty text
        std::uint32_t result = 0;
        std::int32_t value = -1;
        // The losses, a generation error's set or the squares right: no line has two of them.
        std::int32_t extra = -1;
        LineKind kind = LineKind::Score;
        std::uint8_t kindName = 0; // 1 + its index in the drill kinds, 0 for none
        bool operator==(const Fields&) const = default;
    };
    const Fields& AllFields() const { return Get(); }
    void SetFields(const Fields& fields);

private:
    const Fields& Get() const;
    template <class Change> void Update(Change change);

    static constexpr std::int32_t kNoDay = INT32_MIN;
    std::int32_t day_ = kNoDay; // Julian day
    std::uint32_t fields_ = 0;  // 0: the fields before any is set
};

// Every text and every set of fields a line held, each once for the whole program: a line holds
// their numbers (grade_store.h adds to them).
extern StableStore<QString> gGradeTexts;
extern StableStore<GradeLine::Fields> gGradeFields;

inline const GradeLine::Fields& GradeLine::Get() const {
    return gGradeFields[fields_];
}
inline LineKind GradeLine::Kind() const {
    return Get().kind;
}
inline int GradeLine::Value() const {
    return Get().value;
}
inline std::uint32_t GradeLine::TitleId() const {
    return Get().title;
}
inline std::uint32_t GradeLine::ResultId() const {
    return Get().result;
}
inline const QString& GradeLine::Title() const {
    return gGradeTexts[Get().title];
}
inline const QString& GradeLine::Result() const {
    return gGradeTexts[Get().result];
}

} // namespace Module1
