// The start screen of the program, built exactly as the program builds it, timed to its first
// and its complete paint (see paint_probe.h). Runs from a program folder with the settings files
// and pictures beside it.
//   startup_probe [--grab FILE]   FILE: the complete start screen's image, for comparing pictures

#include "app/all_screens.h"
#include "bench/startup/paint_probe.h"
#include "toolkit/screen.h"
#include "toolkit/widgets.h"

#include <QApplication>
#include <QSet>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    App::PrepareApplication();
    QWidget* window = App::ShowStartScreen();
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
