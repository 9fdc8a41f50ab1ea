// Stand-in for the clock of the grade record until it lands: today, or the date a test fixed.
#include "drill/grade_record.h"

namespace Module1 {
namespace {
QDate& FixedToday() {
    static QDate date;
    return date;
}
} // namespace
QDate Today() { return FixedToday().isValid() ? FixedToday() : QDate::currentDate(); }
void SetTodayForTesting(QDate date) { FixedToday() = date; }
} // namespace Module1
