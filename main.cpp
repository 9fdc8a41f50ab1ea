#include "screens/all_screens.h"
#include "screens/start_screen.h"
#include "screens/toolkit.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sansu"));
    // Screens hide themselves while another opens; the program ends only through スタート.
    QApplication::setQuitOnLastWindowClosed(false);
    // Fusion honours the design's button face colours on every desktop theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Screens::RegisterAllScreens();
    if (Toolkit::Show(Screens::kStartScreen) == nullptr) {
        return 1;
    }
    return QApplication::exec();
}
