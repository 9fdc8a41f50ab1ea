#pragma once
// The paint probe of the start-up benchmark. It prints two lines to standard output, each the
// monotonic clock, the window size and the resident memory (VmRSS, VmHWM) at that moment:
//   first    right after the window's first paint has been handled and flushed;
//   complete right after the first paint at which the window counts as complete (by default at
//            once; the start screen counts once every picture box has painted its picture).
// Then it optionally saves the window's image and ends the process at once.

#include "bench/proc_status.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>

namespace StartupProbe {

class PaintProbe : public QObject {
public:
    // Called for each paint event of the window or a widget inside it, before it is painted.
    std::function<void(QObject* painted)> onPaint;
    // Whether everything the window will show has been painted.
    std::function<bool()> complete = [] { return true; };
    // Where to save the complete window's image; empty for none.
    QString grabPath;

    explicit PaintProbe(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == window_ || window_->isAncestorOf(static_cast<QWidget*>(watched)))) {
            if (onPaint) {
                onPaint(watched);
            }
            if (!pending_) {
                // After the whole repaint has been flushed.
                pending_ = true;
                QTimer::singleShot(0, this, &PaintProbe::Painted);
            }
        }
        return false;
    }

private:
    void Painted() {
        pending_ = false;
        if (!firstSeen_) {
            firstSeen_ = true;
            Report("first");
        }
        if (complete()) {
            Report("complete");
            if (!grabPath.isEmpty() && !window_->grab().save(grabPath)) {
                _exit(3);
            }
            _exit(0); // nothing after the complete paint belongs to the measurement
        }
    }

    void Report(const char* what) const {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const QByteArray text = Bench::SelfStatus();
        std::printf("%s %lld %d %d %ld %ld\n", what,
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    window_->width(), window_->height(), Bench::StatusKb(text, "VmRSS:"),
                    Bench::StatusKb(text, "VmHWM:"));
        std::fflush(stdout);
    }

    QWidget* window_;
    bool pending_ = false;
    bool firstSeen_ = false;
};

} // namespace StartupProbe
