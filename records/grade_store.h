#pragma once
// The texts and the sets of fields that grade lines hold, each once for the whole program: a
// record repeats a few dozen titles and results, so a line keeps numbers into this store.
// Any thread may add and read: a number handed out stays valid, its text and fields never move.

#include "records/grade_line.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace Module1 {

// The number of a text in the program's shared texts, when a line ever held it.
std::optional<std::uint32_t> FindGradeText(QStringView text);
// The text of a number from TitleId() or ResultId().
inline const QString& GradeText(std::uint32_t id) {
    return gGradeTexts[id];
}
// How many texts are held: every number is below it.
std::uint32_t GradeTextCount();

// The number of a text, which is added when it is new; 0 is the empty text. A text's reference
// stays valid as the store grows.
std::uint32_t InternGradeText(QStringView text);

// The number of a set of fields, which is added when it is new; 0 is the fields before any is
// set. The reference GradeFieldsOf gives stays valid as the store grows.
std::uint32_t JoinGradeFields(const GradeLine::Fields& fields);
inline const GradeLine::Fields& GradeFieldsOf(std::uint32_t id) {
    return gGradeFields[id];
}

} // namespace Module1
