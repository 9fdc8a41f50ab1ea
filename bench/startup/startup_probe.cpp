// The program's start, run as the program runs it (options, data folder, one copy per folder,
// the start screen), timed to the start screen's first and complete paint (see paint_probe.h).
// Runs from a program folder with the settings files and pictures beside it.
//   startup_probe [--grab FILE]   FILE: the complete start screen's image, for comparing pictures

#include "app/program_start.h"
#include "bench/startup/paint_probe.h"
#include "toolkit/widgets.h"

#include <QSet>
#include <vector>

int main(int argc, char* argv[]) {
    QString grabPath;
    // The program refuses options it does not know: the probe's own go before it starts.
    std::vector<char*> programArgv{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--grab" && i + 1 < argc) {
            grabPath = QString::fromLocal8Bit(argv[++i]);
        } else {
            programArgv.push_back(argv[i]);
        }
    }
    programArgv.push_back(nullptr);
    QSet<QObject*> shown;
    return App::RunProgram(
        static_cast<int>(programArgv.size() - 1), programArgv.data(), [&](QWidget* window) {
            // Lives until the probe ends the process at the complete paint.
            auto* probe = new StartupProbe::PaintProbe(window);
            probe->grabPath = grabPath;
            const qsizetype boxes = window->findChildren<Toolkit::ImageBox*>().size();
            probe->onPaint = [&shown](QObject* painted) {
                if (auto* box = qobject_cast<Toolkit::ImageBox*>(painted);
                    box && box->GetPicture()) {
                    shown.insert(box);
                }
            };
            probe->complete = [&shown, boxes] { return shown.size() == boxes; };
        });
}
