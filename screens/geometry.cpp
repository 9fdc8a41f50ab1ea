#include "screens/geometry.h"

#include "drill/grade_record.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace Toolkit {

int Px(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect TwipsRect(double left, double top, double width, double height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

void Place(QWidget* widget, int left, int top, int width, int height, int percent) {
    const auto p = static_cast<std::int16_t>(percent);
    widget->setGeometry(TwipsRect(Module1::PercentOf(left, p), Module1::PercentOf(top, p),
                                  Module1::PercentOf(width, p), Module1::PercentOf(height, p)));
}

void Place(QWidget* widget, const QRect& twips, int percent) {
    Place(widget, twips.x(), twips.y(), twips.width(), twips.height(), percent);
}

void SetPointSize(QWidget* widget, int points, int percent) {
    QFont f = widget->font();
    f.setPointSizeF(Module1::PercentOf(points, static_cast<std::int16_t>(percent)));
    widget->setFont(f);
}

QColor Bgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QColor ButtonFaceColor() {
    return QColor(0xF0, 0xF0, 0xF0);
}
QColor ScrollBarColor() {
    return QColor(0xC8, 0xC8, 0xC8);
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
