#include "screens/all_screens.h"

#include "screens/start_screen.h"
#include "screens/toolkit.h"

#include <QApplication>
#include <QStyleFactory>

namespace Screens {

void RegisterAllScreens() {
    RegisterStartScreens();
    RegisterTeacherScreens();
    Arithmetic::RegisterArithmeticScreens();
    Number::RegisterNumberScreens();
    Editors::RegisterEditorScreens();
    Teacher::RegisterTeacherDeskScreens();
}

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("sansu"));
    // Screens hide themselves while another opens; the program ends only through スタート.
    QApplication::setQuitOnLastWindowClosed(false);
    // Fusion honours the design's button face colours on every desktop theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    RegisterAllScreens();
}

Toolkit::Screen* ShowStartScreen() {
    return Toolkit::Show(kStartScreen);
}

} // namespace Screens
