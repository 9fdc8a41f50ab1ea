#pragma once
// The first-paint probe of the start-up benchmark: reports once, right after the window's first
// paint has been handled and flushed, the monotonic clock, the window size and the resident
// memory then, on one line of standard output, and ends the process at once.

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace StartupProbe {

inline long StatusKb(const QByteArray& status, const char* field) {
    const qsizetype at = status.indexOf(field);
    if (at < 0) {
        return -1;
    }
    return status.mid(at + static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ')[0].toLong();
}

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

} // namespace StartupProbe
