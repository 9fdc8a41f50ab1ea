#include "teacher/teacher_screens.h"
#include "build_identity.h"
#include "teacher/class_view.h"
#include "teacher/fact_grid_view.h"
#include "teacher/grade_chart.h"
#include "teacher/worksheet_print.h"
#include "toolkit/screen.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Teacher {

namespace {
// Qt's own dialogs (the file dialog, the print dialog and its preview) speak the program's
// language whatever the desktop's locale; loaded with the desk, so a start does not pay for it.
void LoadQtJapanese() {
    static bool loaded = false;
    if (loaded || QCoreApplication::instance() == nullptr) {
        return;
    }
    loaded = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        qWarning("sansu: Qt's Japanese translations (qtbase_ja) are not installed");
        delete translator;
    }
}
} // namespace

Toolkit::Screen* NewDeskScreen(const QString& name) {
    LoadQtJapanese();
    if (name == Toolkit::kGradeChart) {
        return new GradeChart;
    }
    if (name == Toolkit::kWorksheetPrint) {
        return new WorksheetPrint;
    }
    if (name == Toolkit::kClassView) {
        return new ClassView;
    }
    if (name == Toolkit::kFactGrid) {
        return new FactGridView;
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

extern "C" Q_DECL_EXPORT const DeskModuleBuild* sansu_desk_module_build() {
    static constexpr DeskModuleBuild build{QT_VERSION_STR, SANSU_BUILD_IDENTITY};
    return &build;
}
