#include "teacher/teacher_screens.h"
#include "teacher/grade_chart.h"
#include "teacher/worksheet_print.h"
#include "toolkit/screen_names.h"

namespace Teacher {

void RegisterTeacherDeskScreens() {
    Toolkit::RegisterScreen(Toolkit::kGradeChart, [] { return new GradeChart; });
    Toolkit::RegisterScreen(Toolkit::kWorksheetPrint, [] { return new WorksheetPrint; });
}

} // namespace Teacher
