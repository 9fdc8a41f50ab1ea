#include "screens/all_screens.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Screens::PrepareApplication();
    if (Screens::ShowStartScreen() == nullptr) {
        return 1;
    }
    return QApplication::exec();
}
