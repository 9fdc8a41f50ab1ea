#pragma once
// Figures of this process from /proc/self/status, such as VmRSS and VmHWM, in kB.

#include <QByteArray>
#include <QFile>

namespace Bench {

// The figure after field ("VmRSS:") in a copy of the status text; -1 when it is not there.
inline long StatusKb(const QByteArray& status, const char* field) {
    const qsizetype at = status.indexOf(field);
    if (at < 0) {
        return -1;
    }
    return status.mid(at + static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ')[0].toLong();
}

inline QByteArray SelfStatus() {
    QFile status(QStringLiteral("/proc/self/status"));
    return status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
}

inline long SelfStatusKb(const char* field) {
    return StatusKb(SelfStatus(), field);
}

} // namespace Bench
