/*
 * Makes the small parts that the teacher's screens are put together from, each with the caller's
 * widget as parent, so Qt deletes them with it. NewDateRange creates the two date boxes and
 * AddDateRange places them in a row later, which lets the caller connect their signals in between.
 */
#include "teacher/desk_controls.h"

#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/widgets.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace Teacher {

void FitToScreen(QWidget* screen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return;
    }
    // Room for the window frame, which the window system adds outside the client area.
    constexpr int kFrameRoom = 40;
    const QSize room = primary->availableGeometry().size() - QSize(kFrameRoom / 2, kFrameRoom);
    // The minimum is lowered first, because a resize cannot go below it. A free area of 1024 by
    // 600 leaves room for 1004 by 560, so a window of 960 by 680 becomes 960 by 560.
    screen->setMinimumSize(screen->minimumSizeHint().boundedTo(room));
    screen->resize(screen->size().boundedTo(room));
}

Toolkit::CommandButton* DeskButton(QWidget* parent, const QString& caption, const char* name,
                                   const QString& accessibleName, int points) {
    auto* button = new Toolkit::CommandButton(parent, caption, QString::fromLatin1(name));
    button->setAccessibleName(accessibleName);
    button->setFont(Toolkit::ProportionalGothic(points, true));
    return button;
}

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

DateRange NewDateRange(QWidget* parent) {
    DateRange range{new QDateEdit(parent), new QDateEdit(parent)};
    range.from->setObjectName(QStringLiteral("Date_from"));
    range.from->setAccessibleName(QStringLiteral("いつから"));
    range.to->setObjectName(QStringLiteral("Date_to"));
    range.to->setAccessibleName(QStringLiteral("いつまで"));
    for (QDateEdit* edit : {range.from, range.to}) {
        edit->setCalendarPopup(true);
        edit->setAccessibleDescription(QStringLiteral("日付のはんい"));
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    return range;
}

void AddDateRange(QHBoxLayout* row, QWidget* parent, const DateRange& range) {
    // The mnemonic leads to the from date; the to date has none and is reached from there by Tab.
    row->addWidget(Caption(parent, QStringLiteral("日付(&F)"), range.from));
    row->addWidget(range.from);
    row->addWidget(new QLabel(QStringLiteral("〜"), parent));
    row->addWidget(range.to);
}

void ReportNotSaved(const QString& path) {
    Toolkit::MsgBox(path + QStringLiteral("\rにほぞんできませんでした。"),
                    Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
}

} // namespace Teacher
