#pragma once
// Helpers of the arithmetic screen tests: problem sets in memory, scripted sheets, finding
// controls by their documented names, and typing as a child does.

#include "support/test_support.h"
#include "support/widget_driver.h"

#include "settings/settings_state.h"
#include "toolkit/screen.h"
#include "toolkit/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <vector>

namespace ArithmeticTest {

using TestSupport::Answer;
using TestSupport::Click;
using TestSupport::Control;
using TestSupport::Enter;
using TestSupport::Type;

struct Problem {
    int x, y;
};

// Ranges every set of the tests uses: X 1 to 20, Y 0 to 20, and a result range that accepts
// every pair of every kind, so a sheet takes exactly twenty draws. No swap.
inline constexpr int kXMin = 1, kXMax = 20, kYMin = 0, kYMax = 20;

inline Module1::IniSection SetSection(const QString& title, const QStringList& numbers) {
    Module1::IniSection s;
    s.name = title;
    s.keys = {QStringLiteral("title"), QStringLiteral("xmax"), QStringLiteral("xmin"),
              QStringLiteral("ymax"),  QStringLiteral("ymin"), QStringLiteral("xymax"),
              QStringLiteral("xymin"), QStringLiteral("swap")};
    s.values = QStringList{title} + numbers;
    while (s.keys.size() > s.values.size()) {
        s.keys.removeLast();
    }
    s.count = static_cast<std::int32_t>(s.values.size());
    return s;
}

inline QStringList DefaultNumbers() {
    return {QStringLiteral("20"),  QStringLiteral("1"),   QStringLiteral("20"), QStringLiteral("0"),
            QStringLiteral("400"), QStringLiteral("-20"), QStringLiteral("0")};
}

inline QString SetTitle(int set) {
    return QStringLiteral("れんしゅう%1").arg(set);
}

// Five usable sets titled れんしゅう1 to れんしゅう5 for the kind.
inline void FillKind(std::int16_t kindCode) {
    Module1::SectionArray& sections = *Module1::SectionsOfKind(kindCode);
    sections.clear();
    for (int set = 1; set <= 5; ++set) {
        sections.push_back(SetSection(SetTitle(set), DefaultNumbers()));
    }
}

// The draws that make the generator produce these problems with the ranges above.
inline std::vector<float> DrawsFor(const std::vector<Problem>& problems) {
    std::vector<float> draws;
    for (const Problem& p : problems) {
        draws.push_back(TestSupport::DrawFor(p.x, kXMin, kXMax));
        draws.push_back(TestSupport::DrawFor(p.y, kYMin, kYMax));
    }
    return draws;
}

inline QString At(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// The pixels a control draws itself, on a transparent ground: its text without its background.
inline QImage Ink(QWidget* control) {
    QImage image(control->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    control->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

inline int InkedPixels(QWidget* control) {
    const QImage image = Ink(control);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return inked;
}

// Whether the text stays clear of the control's left and right edges, so none of it is cut.
inline bool InkClearOfTheSides(QWidget* control) {
    const QImage image = Ink(control);
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(0, y)) > 0 || qAlpha(image.pixel(image.width() - 1, y)) > 0) {
            return false;
        }
    }
    return InkedPixels(control) > 0;
}

// Whether a box shows its whole text: the left edge falls before the first character and the
// right edge after the last, with nothing scrolled out of sight.
inline bool WholeTextInSight(QLineEdit* box) {
    box->grab(); // lays out and paints, as showing the screen does
    const int middle = box->height() / 2;
    return box->cursorPositionAt(QPoint(0, middle)) == 0 &&
           box->cursorPositionAt(QPoint(box->width() - 1, middle)) == box->text().size();
}

// What a child can see and reach on a screen, control by control in stacking order: two
// screens with the same state look and answer keys the same.
inline QStringList StateOf(Toolkit::Screen* screen) {
    const auto colours = [](const QWidget* w) {
        QStringList names;
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Window, QPalette::Text, QPalette::Base,
              QPalette::Button, QPalette::ButtonText}) {
            names << w->palette().color(role).name();
        }
        return names.join(QLatin1Char(' '));
    };
    QStringList state{
        QStringLiteral("%1 %2x%3 scale %4 focus %5 modified %6")
            .arg(screen->windowTitle())
            .arg(screen->width())
            .arg(screen->height())
            .arg(screen->FitScale())
            .arg(screen->focusWidget() ? screen->focusWidget()->objectName() : QString())
            .arg(screen->isWindowModified())};
    std::vector<QWidget*> controls;
    const std::function<void(QObject*)> walk = [&](QObject* parent) {
        for (QObject* child : parent->children()) {
            if (child->isWidgetType()) {
                controls.push_back(static_cast<QWidget*>(child));
                walk(child);
            }
        }
    };
    walk(screen);
    for (QWidget* w : controls) {
        QString line =
            QStringLiteral("%1 %2 %3,%4 %5x%6 shown %7 enabled %8 focus %9 [%10] %11 | %12")
                .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                .arg(w->x())
                .arg(w->y())
                .arg(w->width())
                .arg(w->height())
                .arg(w->isVisibleTo(screen))
                .arg(w->isEnabled())
                .arg(static_cast<int>(w->focusPolicy()))
                .arg(w->font().toString(), colours(w), w->accessibleName());
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            line += QStringLiteral(" text \"%1\" align %2")
                        .arg(label->text())
                        .arg(static_cast<int>(label->alignment()));
        } else if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
            line += QStringLiteral(" text \"%1\" cursor %2 selected %3 modified %4 undo %5 %6 "
                                   "read-only %7")
                        .arg(box->text())
                        .arg(box->cursorPosition())
                        .arg(box->selectedText())
                        .arg(box->isModified())
                        .arg(box->isUndoAvailable())
                        .arg(box->isRedoAvailable())
                        .arg(box->isReadOnly());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            line += QStringLiteral(" text \"%1\" down %2 icon %3x%4")
                        .arg(button->text())
                        .arg(button->isDown())
                        .arg(button->iconSize().width())
                        .arg(button->iconSize().height());
        }
        state << line;
    }
    return state;
}

// The screen's built ahead successor: a hidden screen of that name that is not the loaded one.
inline Toolkit::Screen* BuiltAhead(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* screen = qobject_cast<Toolkit::Screen*>(w);
        if (screen != nullptr && screen->ScreenName() == name && !screen->isVisible() &&
            Toolkit::Loaded(name) != screen) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace ArithmeticTest
