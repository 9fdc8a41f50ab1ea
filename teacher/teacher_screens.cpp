#include "teacher/teacher_screens.h"
#include "teacher/class_view.h"
#include "teacher/grade_chart.h"
#include "teacher/worksheet_print.h"
#include "toolkit/screen.h"

namespace Teacher {

Toolkit::Screen* NewDeskScreen(const QString& name) {
    if (name == Toolkit::kGradeChart) {
        return new GradeChart;
    }
    if (name == Toolkit::kWorksheetPrint) {
        return new WorksheetPrint;
    }
    if (name == Toolkit::kClassView) {
        return new ClassView;
    }
    return nullptr;
}

void RegisterTeacherDeskScreens() {
    for (const QString* name : kDeskScreens) {
        Toolkit::RegisterScreen(*name, [name] { return NewDeskScreen(*name); });
    }
}

} // namespace Teacher

extern "C" Q_DECL_EXPORT Toolkit::Screen* sansu_new_desk_screen(const QString& name) {
    return Teacher::NewDeskScreen(name);
}
