// One start of a window, timed to its first paint: either the program's own start screen, built
// exactly as the program builds it, or a bare Qt window of the same size with twenty Japanese
// labels and buttons. Prints the monotonic clock at first paint, the window size and the
// resident memory then, and exits at once.
//   startup_probe program
//   startup_probe bare WIDTH HEIGHT

#include "screens/all_screens.h"
#include "screens/toolkit.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long StatusKb(const QByteArray& status, const char* field) {
    const qsizetype at = status.indexOf(field);
    if (at < 0) {
        return -1;
    }
    return status.mid(at + static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ')[0].toLong();
}

// Reports once, after the first paint of the window has been handled and flushed.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, &FirstPaint::Report);
        }
        return false;
    }

private:
    void Report() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        QFile status(QStringLiteral("/proc/self/status"));
        const QByteArray text = status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
        std::printf("%lld %d %d %ld %ld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    window_->width(), window_->height(), StatusKb(text, "VmRSS:"),
                    StatusKb(text, "VmHWM:"));
        std::fflush(stdout);
        _exit(0); // nothing after the first paint belongs to the measurement
    }

    QWidget* window_;
    bool seen_ = false;
};

QWidget* BareWindow(int width, int height) {
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("ふもりんさんすう"));
    window->setFont(QFont(QStringLiteral("IPAPGothic"), 12));
    auto* grid = new QGridLayout(window);
    for (int i = 0; i < 10; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("もんだい %1 を よく よんでね").arg(i + 1)), i,
                        0);
        grid->addWidget(new QPushButton(QStringLiteral("こたえ %1").arg(i + 1)), i, 1);
    }
    window->setFixedSize(width, height);
    window->show();
    return window;
}

} // namespace

int main(int argc, char* argv[]) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QApplication app(argc, argv);
    QWidget* window = nullptr;
    if (mode == "program") {
        Screens::PrepareApplication();
        window = Screens::ShowStartScreen();
    } else if (mode == "bare" && argc == 4) {
        window = BareWindow(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    }
    if (window == nullptr) {
        std::fprintf(stderr, "usage: startup_probe program | bare WIDTH HEIGHT\n");
        return 2;
    }
    FirstPaint probe(window);
    return QApplication::exec();
}
