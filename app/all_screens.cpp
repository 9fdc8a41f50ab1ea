#include "app/all_screens.h"
#include "app/desk_module.h"

#include "arithmetic/arithmetic_screens.h"
#include "editors/editor_screens.h"
#include "number/number_screens.h"
#include "screens/screens.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include "toolkit/geometry.h"
#include "toolkit/pictures.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

// The icon's resource lives in a static library, so it is brought in by hand.
static void InitIconResource() {
    Q_INIT_RESOURCE(icon);
}

namespace App {

void RegisterAllScreens() {
    Screens::RegisterStartScreens();
    Screens::RegisterTeacherScreens();
    Arithmetic::RegisterArithmeticScreens();
    Number::RegisterNumberScreens();
    Editors::RegisterEditorScreens();
    RegisterDeskModule();
}

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("sansu"));
    // Task bars and Wayland compositors match the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.fumorin.sansu"));
    InitIconResource();
    QApplication::setWindowIcon(Toolkit::ProgramIcon(Toolkit::PictureFolder()));
    // Screens hide themselves while another opens; the program ends only through スタート.
    QApplication::setQuitOnLastWindowClosed(false);
    // Fusion draws the boxes and check boxes alike on every desktop; the program's palette, also
    // for its message boxes, keeps a dark theme's colours out.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(Toolkit::ProgramPalette());
    RegisterAllScreens();
}

Toolkit::Screen* ShowStartScreen() {
    return Toolkit::Show(Toolkit::kStartScreen);
}

} // namespace App
