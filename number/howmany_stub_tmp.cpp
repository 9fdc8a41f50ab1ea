// Temporary stand-ins until the core's random source, answer rule and grade record land.
#include "drill/answer_rule.h"
#include "drill/grade_record.h"
#include "drill/random_source.h"
namespace Module1 {
std::int32_t RandomBetween(std::int32_t min, std::int32_t) { return min; }
QString GradeDateText(QDate) { return {}; }
void StoreGradeDate(const QString&) {}
void StoreGradeTitle(const QString&) {}
bool AppendGradeText(const QString&) { return false; }
bool LogScore() { return false; }
Judgement DrillProgress::Judge(const QString&, double) { return Judgement::NotANumber; }
std::int16_t DrillProgress::Score() const { return 100; }
} // namespace Module1
