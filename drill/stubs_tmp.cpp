/*
 * Supplies a percentage rounded down and a text-to-number conversion that yields nothing for
 * unparsable text, beside hook and reset functions with empty bodies.
 */
#include "drill/grade_record.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include <cmath>
#include "drill/numbers.h"
namespace Module1 {
// 7 at 50 gives floor(3.5) = 3; floor goes downwards, so -7 gives -4.
double PercentOf(std::int32_t v, std::int16_t p) { return std::floor(static_cast<double>(v * p) / 100.0); }
void SetDrawHook(DrawHook) {}
void ResetSheetState() {}
void ResetGradeState() {}
} // namespace Module1
namespace Module1 {
std::optional<std::int16_t> ToInt16(const QString& t) { bool ok; int v = t.toInt(&ok); if (!ok) return std::nullopt; return static_cast<std::int16_t>(v); }
} // namespace Module1
