/*
 * Creates the heading label, then positions it in twips, and hands back the pointer so the screen
 * can change it later.
 */
#include "toolkit/heading.h"

#include "toolkit/geometry.h"
#include "toolkit/widgets.h"

#include <QLabel>

namespace Toolkit {

QLabel* AddTeacherHeading(QWidget* screen, const QString& text, const QRect& twips) {
    QLabel* heading =
        NewLabel(screen, QStringLiteral("Label1"), text, ProportionalGothic(16, true));
    Place(heading, twips);
    return heading;
}

} // namespace Toolkit
