#include "screens/all_screens.h"
#include "teacher/grade_chart.h"
#include "teacher/worksheet_print.h"

namespace Teacher {

void RegisterTeacherDeskScreens() {
    Toolkit::RegisterScreen(kGradeChart, [] { return new GradeChart; });
    Toolkit::RegisterScreen(kWorksheetPrint, [] { return new WorksheetPrint; });
}

} // namespace Teacher
