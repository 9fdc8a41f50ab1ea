#pragma once
// Drives screens as a child or a teacher does: finds a control by its object name, clicks,
// types, presses Enter and lets the event loop settle. Header-only: only screen tests use it.

#include "toolkit/screen.h"

#include <QCoreApplication>
#include <QTest>

namespace TestSupport {

// The control of that object name on the screen, or nullptr.
template <class T = QWidget> T* Find(const QWidget* screen, const QString& name) {
    return screen != nullptr ? screen->findChild<T*>(name) : nullptr;
}
template <class T = QWidget> T* Find(const QString& screen, const QString& name) {
    return Find<T>(Toolkit::Loaded(screen), name);
}

// The control of that object name; a missing one ends the run, as no test can go on without it.
template <class T = QWidget> T* Control(const QWidget* screen, const QString& name) {
    T* control = Find<T>(screen, name);
    if (control == nullptr) {
        qFatal("no control %s on %s", qUtf8Printable(name),
               screen != nullptr ? qUtf8Printable(screen->objectName()) : "no screen");
    }
    return control;
}
template <class T = QWidget> T* Control(const QString& screen, const QString& name) {
    T* control = Find<T>(screen, name);
    if (control == nullptr) {
        qFatal("no control %s on %s", qUtf8Printable(name), qUtf8Printable(screen));
    }
    return control;
}

// Lets the event loop turn as it does in the program between two presses: screens that
// unloaded themselves go, windows shown are laid out and painted.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void Click(const QWidget* screen, const QString& name) {
    QTest::mouseClick(Control(screen, name), Qt::LeftButton);
}
// By the screen's name, as the user meets it: the click, then the event loop settles.
inline void Click(const QString& screen, const QString& name) {
    QTest::mouseClick(Control(screen, name), Qt::LeftButton);
    Settle();
}

// Types the text into the box (Japanese through key events with text).
inline void Type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void Enter(QWidget* box) {
    QTest::keyClick(box, Qt::Key_Return);
}

// Types the text and presses Enter.
inline void Answer(QWidget* box, const QString& text) {
    Type(box, text);
    Enter(box);
}

} // namespace TestSupport
