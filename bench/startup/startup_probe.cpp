// The start screen of the program, built exactly as the program builds it, timed to its first
// and its complete paint (see paint_probe.h). Runs from a program folder with the settings files
// and pictures beside it.
//   startup_probe [--grab FILE]   FILE: the complete start screen's image, for comparing pictures

#include "bench/startup/paint_probe.h"
#include "screens/all_screens.h"
#include "screens/toolkit.h"
#include "screens/widgets.h"

#include <QApplication>
#include <QSet>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Screens::PrepareApplication();
    QWidget* window = Screens::ShowStartScreen();
    if (window == nullptr) {
        return 2;
    }
    StartupProbe::PaintProbe probe(window);
    if (argc == 3 && QByteArray(argv[1]) == "--grab") {
        probe.grabPath = QString::fromLocal8Bit(argv[2]);
    }
    const qsizetype boxes = window->findChildren<Toolkit::ImageBox*>().size();
    QSet<QObject*> shown;
    probe.onPaint = [&shown](QObject* painted) {
        if (auto* box = qobject_cast<Toolkit::ImageBox*>(painted); box && box->GetPicture()) {
            shown.insert(box);
        }
    };
    probe.complete = [&shown, boxes] { return shown.size() == boxes; };
    return QApplication::exec();
}
