#pragma once
// The heading of the teacher's screens (the settings menu and the editors of its family).

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace Toolkit {

// Label1: bold proportional gothic 16 points at twips.
QLabel* AddTeacherHeading(QWidget* screen, const QString& text, const QRect& twips);

} // namespace Toolkit
