#pragma once
// Twips to pixels, design colours and the two gothic faces.

#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>

class QWidget;

namespace Toolkit {

// Logical pixels for a length in twips (15 twips per pixel), rounded to nearest.
int Px(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// Places a control by its design twips scaled by percent (floor, as PercentOf).
void Place(QWidget* widget, int left, int top, int width, int height, int percent = 100);
// The same for a design rectangle in twips.
void Place(QWidget* widget, const QRect& twips, int percent = 100);
// Font size in points scaled by percent (floor).
void SetPointSize(QWidget* widget, int points, int percent = 100);

// Colours written 0x00BBGGRR.
QColor Bgr(std::uint32_t bgr);
QColor ButtonFaceColor();
QColor ScrollBarColor();

// "Proportional gothic" (IPAPGothic) and "fixed-pitch gothic" (IPAGothic).
QFont ProportionalGothic(double points, bool bold = false);
QFont FixedGothic(double points, bool bold = false);

// Colours of a control: text (ForeColor) and background (BackColor).
void SetForeColor(QWidget* widget, QColor color);
void SetBackColor(QWidget* widget, QColor color);
// A label that lets the window's background show through.
void SetTransparent(QWidget* widget);

} // namespace Toolkit
