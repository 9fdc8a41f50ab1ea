#pragma once
// Helpers of the arithmetic screen tests: problem sets in memory, scripted sheets, finding
// controls by their documented names, and typing as a child does.

#include "support/test_support.h"
#include "support/widget_driver.h"

#include "settings/settings_state.h"
#include "toolkit/screen.h"
#include "toolkit/widgets.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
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

} // namespace ArithmeticTest
