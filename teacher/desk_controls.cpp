#include "teacher/desk_controls.h"

#include "records/class_summary.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/widgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace Teacher {

void FitToScreen(QWidget* screen) {
    // Room for the window frame, which the window system adds outside the client area.
    constexpr int kFrameRoom = 40;
    const QSize room = Toolkit::AvailableAreaPx().size() - QSize(kFrameRoom / 2, kFrameRoom);
    screen->setMinimumSize(screen->minimumSizeHint().boundedTo(room));
    screen->resize(screen->size().boundedTo(room));
}

namespace {
// Below this free height the heading goes and the secondary texts get smaller.
constexpr int kRoomyHeight = 620;
} // namespace

QWidget* NewDeskPage(QWidget* screen) {
    auto* scroll = new QScrollArea(screen);
    scroll->setObjectName(QStringLiteral("Scroll_desk"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page_desk"));
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    return page;
}

bool FitSecondaryTexts(QWidget* screen, QLabel* heading) {
    if (Toolkit::AvailableAreaPx().height() >= kRoomyHeight) {
        return false;
    }
    heading->hide();
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        label->setFont(Toolkit::ProportionalGothic(9, label->font().bold()));
    }
    return true;
}

void KeepRows(QTableView* table, int rows, int headLines) {
    const int heads = std::max(table->horizontalHeader()->sizeHint().height(),
                               headLines * table->horizontalHeader()->fontMetrics().height() + 8);
    table->setMinimumHeight(rows * table->verticalHeader()->defaultSectionSize() + heads +
                            2 * table->frameWidth() +
                            table->horizontalScrollBar()->sizeHint().height());
}

QWidget* SideBySide(QWidget* parent, std::initializer_list<QWidget*> parts) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : parts) {
        row->addWidget(part);
    }
    return box;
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

namespace {

// A date is one stop of Tab: the arrows move between its year, month and day and change them.
class DeskDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

DateRange NewDateRange(QWidget* parent) {
    DateRange range{new DeskDateEdit(parent), new DeskDateEdit(parent)};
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
    row->addWidget(Caption(parent, QStringLiteral("日付(&F)"), range.from));
    row->addWidget(range.from);
    row->addWidget(new QLabel(QStringLiteral("〜"), parent));
    row->addWidget(range.to);
}

bool MayPrintPages(int pages) {
    constexpr int kPagesWithoutAsking = 20;
    return pages <= kPagesWithoutAsking ||
           Toolkit::MsgBox(
               QStringLiteral("印刷すると %1 ページになります。\r印刷しますか？").arg(pages),
               Toolkit::MsgStyle::InfoYesNo, QStringLiteral("印刷")) == Toolkit::kMsgYes;
}

void FollowRecordDates(const DateRange& range, const Module1::DateRange& dates,
                       Module1::DateRange& shown) {
    const bool followFrom = !shown.from.isValid() || range.from->date() <= shown.from;
    const bool followTo = !shown.to.isValid() || range.to->date() >= shown.to;
    ShowWhetherDates(range, dates.from.isValid());
    const QSignalBlocker blockFrom(range.from);
    const QSignalBlocker blockTo(range.to);
    if (dates.from.isValid()) {
        range.from->setDateRange(dates.from, dates.to);
        range.to->setDateRange(dates.from, dates.to);
        if (followFrom) {
            range.from->setDate(dates.from);
        }
        if (followTo) {
            range.to->setDate(dates.to);
        }
    }
    shown = dates;
}

void ShowWhetherDates(const DateRange& range, bool dates) {
    for (QDateEdit* edit : {range.from, range.to}) {
        const QSignalBlocker block(edit);
        // Shown while the date is the edit's least.
        edit->setSpecialValueText(dates ? QString() : QStringLiteral("なし"));
        if (!dates) {
            edit->setDate(edit->minimumDate());
        }
        edit->setEnabled(dates);
    }
}

void ReportNotSaved(const QString& path) {
    Toolkit::MsgBox(path + QStringLiteral("\rにほぞんできませんでした。"),
                    Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
}

} // namespace Teacher
