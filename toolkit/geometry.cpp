#include "toolkit/geometry.h"

#include "drill/numbers.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <cmath>
#include <memory>

namespace Toolkit {

int Px(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect TwipsRect(double left, double top, double width, double height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

QRect ScaledRect(const QRect& px, double scale) {
    if (scale == 1.0) {
        return px;
    }
    const auto at = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    return QRect(QPoint(at(px.left()), at(px.top())),
                 QPoint(at(px.left() + px.width()) - 1, at(px.top() + px.height()) - 1));
}

namespace {
double FitScaleOf(const QWidget* widget) {
    const auto* screen = qobject_cast<const Screen*>(widget->window());
    return screen != nullptr ? screen->FitScale() : 1.0;
}
} // namespace

void Place(QWidget* widget, int left, int top, int width, int height, int percent) {
    const auto p = static_cast<std::int16_t>(percent);
    widget->setGeometry(
        ScaledRect(TwipsRect(Module1::PercentOf(left, p), Module1::PercentOf(top, p),
                             Module1::PercentOf(width, p), Module1::PercentOf(height, p)),
                   FitScaleOf(widget)));
}

void Place(QWidget* widget, const QRect& twips, int percent) {
    Place(widget, twips.x(), twips.y(), twips.width(), twips.height(), percent);
}

void SetPointSize(QWidget* widget, int points, int percent) {
    QFont f = widget->font();
    f.setPointSizeF(Module1::PercentOf(points, static_cast<std::int16_t>(percent)) *
                    FitScaleOf(widget));
    widget->setFont(f);
}

QColor Bgr(BgrColor colour) {
    const std::uint32_t bgr = colour.value;
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QColor ButtonFaceColor() {
    return QColor(0xF0, 0xF0, 0xF0);
}
QColor ScrollBarColor() {
    return QColor(0xC8, 0xC8, 0xC8);
}

QPalette ProgramPalette() {
    // The light palette the screens were designed on (Fusion's own), every role of every group
    // set, so that nothing is left for a desktop theme to fill in.
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette light = fusion ? fusion->standardPalette() : QPalette(ButtonFaceColor());
        QPalette own;
        for (int g = 0; g < QPalette::NColorGroups; ++g) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto role = static_cast<QPalette::ColorRole>(r);
                if (role != QPalette::NoRole) {
                    own.setBrush(group, role, light.brush(group, role));
                }
            }
        }
        return own;
    }();
    return palette;
}

namespace {
QFont Gothic(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setFamilies({family, QStringLiteral("Noto Sans CJK JP")});
    f.setPointSizeF(points);
    f.setBold(bold);
    // The faces are drawn large and antialiased; hinting them glyph by glyph only slowed the
    // first paint of every screen.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
} // namespace

QFont ProportionalGothic(double points, bool bold) {
    return Gothic(QStringLiteral("IPAPGothic"), points, bold);
}

QFont FixedGothic(double points, bool bold) {
    return Gothic(QStringLiteral("IPAGothic"), points, bold);
}

void SetForeColor(QWidget* widget, QColor color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

void SetBackColor(QWidget* widget, QColor color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void SetTransparent(QWidget* widget) {
    widget->setAutoFillBackground(false);
    widget->setAttribute(Qt::WA_TranslucentBackground, false);
}

} // namespace Toolkit
