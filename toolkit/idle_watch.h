#pragma once
// The program standing idle: no key, click, wheel turn or touch in any of its windows for a
// while. A classroom machine forgets who was practising once nobody has touched it for the time
// the teacher set.

#include <QObject>
#include <QTimer>
#include <functional>

namespace Toolkit {

// Milliseconds of a steady clock; tests stand in for it with SetIdleClockForTesting.
qint64 IdleClockMs();
void SetIdleClockForTesting(std::function<qint64()> clock);

// Calls idle once the program has stood idle for the limit, and again only after another input
// and another idle spell. The first input after the limit has passed calls it before that input
// acts, so a press that comes after the spell never finds what should have been forgotten.
class IdleWatch : public QObject {
    Q_OBJECT
public:
    IdleWatch(QObject* parent, std::function<void()> idle);
    ~IdleWatch() override;
    // 0 never calls.
    void SetLimitMs(qint64 limitMs);
    // Looks at the clock now, as the watch does every few seconds.
    void Check();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> idle_;
    QTimer timer_;
    qint64 limitMs_ = 0;
    qint64 lastInput_ = 0;
    bool called_ = false;
};

} // namespace Toolkit
