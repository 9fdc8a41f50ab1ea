#include "toolkit/idle_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace Toolkit {

namespace {

std::function<qint64()>& ClockOverride() {
    static std::function<qint64()> clock;
    return clock;
}

// Often enough that a screen showing who practises follows within seconds, rarely enough to
// cost nothing.
constexpr int kLookEveryMs = 5000;

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

qint64 IdleClockMs() {
    if (ClockOverride()) {
        return ClockOverride()();
    }
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}

void SetIdleClockForTesting(std::function<qint64()> clock) {
    ClockOverride() = std::move(clock);
}

IdleWatch::IdleWatch(QObject* parent, std::function<void()> idle)
    : QObject(parent), idle_(std::move(idle)), lastInput_(IdleClockMs()) {
    timer_.setInterval(kLookEveryMs);
    connect(&timer_, &QTimer::timeout, this, &IdleWatch::Check);
    QCoreApplication::instance()->installEventFilter(this);
}

IdleWatch::~IdleWatch() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void IdleWatch::SetLimitMs(qint64 limitMs) {
    limitMs_ = limitMs;
    if (limitMs_ > 0) {
        if (!timer_.isActive()) {
            timer_.start();
        }
    } else {
        timer_.stop();
    }
}

void IdleWatch::Check() {
    if (limitMs_ > 0 && !called_ && IdleClockMs() - lastInput_ >= limitMs_) {
        called_ = true;
        idle_();
    }
}

bool IdleWatch::eventFilter(QObject* watched, QEvent* event) {
    // A press passed on to the parents comes here again, finding the spell already over.
    if (IsInput(event->type())) {
        Check();
        lastInput_ = IdleClockMs();
        called_ = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Toolkit
