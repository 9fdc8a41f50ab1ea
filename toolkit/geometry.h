#pragma once
// Twips to pixels, design colours and the two gothic faces.

#include "toolkit/colours.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <cstdint>

class QWidget;

namespace Toolkit {

// Logical pixels for a length in twips (15 twips per pixel), rounded to nearest.
int Px(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// A rectangle in pixels at scale: its edges are scaled, so that controls that touch keep
// touching.
QRect ScaledRect(const QRect& px, double scale);

// Places a control by its design twips scaled by percent (floor, as PercentOf), and by its
// screen's fit to the available area once the screen has been fitted.
void Place(QWidget* widget, int left, int top, int width, int height, int percent = 100);
// The same for a design rectangle in twips.
void Place(QWidget* widget, const QRect& twips, int percent = 100);
// Font size in points scaled by percent (floor), and by the screen's fit.
void SetPointSize(QWidget* widget, int points, int percent = 100);

// The design's colour as Qt draws it.
QColor Bgr(BgrColor colour);
QColor ButtonFaceColor();
QColor ScrollBarColor();
// The program's own complete palette (the design's light system colours), so that a dark or
// high-contrast desktop theme leaves every screen as designed.
QPalette ProgramPalette();

// "Proportional gothic" (IPAPGothic) and "fixed-pitch gothic" (IPAGothic).
QFont ProportionalGothic(double points, bool bold = false);
QFont FixedGothic(double points, bool bold = false);

// Colours of a control: text (ForeColor) and background (BackColor).
void SetForeColor(QWidget* widget, QColor color);
void SetBackColor(QWidget* widget, QColor color);
// A label that lets the window's background show through.
void SetTransparent(QWidget* widget);

} // namespace Toolkit
