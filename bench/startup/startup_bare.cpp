// The baseline of the start-up benchmark: a bare Qt program with a window of the given size
// holding twenty Japanese labels and buttons, timed to its first paint, which is also its
// complete one (see paint_probe.h). It links Qt Widgets alone.
//   startup_bare WIDTH HEIGHT

#include "bench/startup/paint_probe.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_bare WIDTH HEIGHT\n");
        return 2;
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ふもりんさんすう"));
    window.setFont(QFont(QStringLiteral("IPAPGothic"), 12));
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 10; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("もんだい %1 を よく よんでね").arg(i + 1)), i,
                        0);
        grid->addWidget(new QPushButton(QStringLiteral("こたえ %1").arg(i + 1)), i, 1);
    }
    window.setFixedSize(QByteArray(argv[1]).toInt(), QByteArray(argv[2]).toInt());
    window.show();
    StartupProbe::PaintProbe probe(&window);
    return QApplication::exec();
}
