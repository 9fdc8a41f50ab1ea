// The start screen of the program, built exactly as the program builds it, timed to its first
// paint (see first_paint.h). Runs from a program folder with the settings files beside it.

#include "bench/startup/first_paint.h"
#include "screens/all_screens.h"
#include "screens/toolkit.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Screens::PrepareApplication();
    QWidget* window = Screens::ShowStartScreen();
    if (window == nullptr) {
        return 2;
    }
    StartupProbe::FirstPaint probe(window);
    return QApplication::exec();
}
