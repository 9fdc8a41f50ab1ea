#include "teacher/desk_controls.h"

#include "records/class_summary.h"
#include "teacher/flow_layout.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"
#include "toolkit/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace Teacher {

void FitToScreen(QWidget* screen) {
    // Room for the window's frame, which the window system adds outside the client area: its
    // title bar is drawn at the display's own size, so at a larger scale it takes fewer of the
    // program's pixels.
    const QMargins frame = Toolkit::ExpectedFrame(true);
    const QSize room = Toolkit::AvailableAreaPx().size() -
                       QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    screen->setMinimumSize(screen->minimumSizeHint().boundedTo(room));
    screen->resize(screen->size().boundedTo(room));
}

namespace {

// Below this free height the room is low, below the second lowest.
constexpr int kRoomyHeight = 620;
constexpr int kLowHeight = 420;

// The desk's page. A scroll area takes the height its page asks for its width as the least it
// may have, and a layout asks the height its parts would like: the page asks the least they
// need instead, so that the window scrolls only where even that is more than it has, and the
// room it has goes to the parts that stretch.
class DeskPage : public QWidget {
public:
    int heightForWidth(int width) const override {
        return layout() != nullptr ? layout()->totalMinimumHeightForWidth(width)
                                   : QWidget::heightForWidth(width);
    }
};

// The whole part in view where it fits, else its top and left: the scroll area's own way shows a
// table's current cell instead, which may lie outside the rows the table shows, and leaves the
// table's heads above the view.
constexpr int kViewMargin = 4;
void BringIntoView(QScrollArea* scroll, const QWidget* part) {
    const QRect where(part->mapTo(scroll->widget(), QPoint(0, 0)), part->size());
    const auto bring = [](QScrollBar* bar, int start, int length, int room) {
        const int first = bar->value();
        if (start < first || length + 2 * kViewMargin > room) {
            bar->setValue(start - std::min(kViewMargin, std::max(0, room - length)));
        } else if (start + length > first + room) {
            bar->setValue(start + length + kViewMargin - room);
        }
    };
    bring(scroll->verticalScrollBar(), where.top(), where.height(), scroll->viewport()->height());
    bring(scroll->horizontalScrollBar(), where.left(), where.width(), scroll->viewport()->width());
}

// Tab brings the control it reaches into view by the page's own rule alone.
class DeskScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QScrollArea* ScrollOf(QWidget* screen) {
    return screen->findChild<QScrollArea*>(QStringLiteral("Scroll_desk"));
}

// Folds the chart where the room has gone to the rows, and unfolds it where the window has the
// room again, until the teacher uses the box.
class ChartFold : public QObject {
public:
    ChartFold(QWidget* screen, QCheckBox* box, QWidget* pane)
        : QObject(box), screen_(screen), box_(box), pane_(pane) {
        QObject::connect(box, &QCheckBox::toggled, pane, &QWidget::setVisible);
        QObject::connect(box, &QCheckBox::clicked, this, [this](bool shown) {
            chosen_ = true;
            if (shown) {
                // Below the rows. Once the splitter has taken it in, the page grows by it (as
                // the scroll area would at its next layout) and scrolls to it.
                QTimer::singleShot(0, pane_, [this] {
                    QScrollArea* scroll = ScrollOf(screen_);
                    QWidget* page = scroll->widget();
                    page->resize(page->width(), std::max(scroll->viewport()->height(),
                                                         page->heightForWidth(page->width())));
                    BringIntoView(scroll, pane_);
                });
            }
        });
    }
    void Start() {
        if (!started_) {
            started_ = true;
            screen_->installEventFilter(this);
        }
        Fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == screen_ && event->type() == QEvent::Resize) {
            Fit();
        }
        return false;
    }

private:
    void Fit() {
        if (chosen_) {
            return;
        }
        QScrollArea* scroll = ScrollOf(screen_);
        // As wide as the page is once the window scrolls.
        const int width = screen_->width() - scroll->verticalScrollBar()->sizeHint().width();
        int need = scroll->widget()->heightForWidth(width);
        if (!box_->isChecked()) {
            int handle = 0;
            if (auto* split = qobject_cast<QSplitter*>(pane_->parentWidget())) {
                handle = split->handleWidth();
            }
            need += pane_->minimumSize().expandedTo(pane_->minimumSizeHint()).height() + handle;
        }
        const bool fold = need > screen_->height();
        box_->setChecked(!fold);
        box_->setVisible(fold);
    }

    QWidget* screen_;
    QCheckBox* box_;
    QWidget* pane_;
    bool started_ = false;
    bool chosen_ = false; // by the teacher: kept whatever the size
};

} // namespace

QWidget* NewDeskPage(QWidget* screen) {
    auto* scroll = new DeskScroll(screen);
    scroll->setObjectName(QStringLiteral("Scroll_desk"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new DeskPage;
    page->setObjectName(QStringLiteral("Page_desk"));
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // A control reached by Tab or by its key (Alt and a letter) comes into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll,
                     [scroll, page](QWidget*, QWidget* now) {
                         if (now != nullptr && page->isAncestorOf(now)) {
                             BringIntoView(scroll, now);
                         }
                     });
    return page;
}

DeskRoom RoomOfDesk() {
    const int free = Toolkit::AvailableAreaPx().height();
    return free >= kRoomyHeight ? DeskRoom::Roomy
           : free >= kLowHeight ? DeskRoom::Low
                                : DeskRoom::Lowest;
}

DeskRoom FitDeskToRoom(QWidget* screen, QLabel* heading, QLayout* filters, QWidget* status) {
    const DeskRoom room = RoomOfDesk();
    if (room == DeskRoom::Roomy) {
        return room;
    }
    heading->hide();
    const int points = room == DeskRoom::Low ? 9 : 8;
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        label->setFont(Toolkit::ProportionalGothic(points, label->font().bold()));
    }
    if (room == DeskRoom::Lowest) {
        auto* page = static_cast<QBoxLayout*>(ScrollOf(screen)->widget()->layout());
        page->setContentsMargins(3, 2, 3, 2);
        page->setSpacing(2);
        for (auto* flow : page->findChildren<FlowLayout*>()) {
            flow->SetRowSpacing(2);
        }
        if (filters != nullptr) {
            page->removeItem(filters);
            page->insertLayout(page->indexOf(status) + 1, filters);
        }
    }
    return room;
}

QCheckBox* NewChartBox(QWidget* screen, QWidget* parent, QWidget* pane) {
    auto* box = new QCheckBox(QStringLiteral("グラフ(&G)"), parent);
    box->setObjectName(QStringLiteral("Check_chart"));
    box->setAccessibleName(QStringLiteral("グラフをだす"));
    box->setChecked(true);
    box->hide();
    new ChartFold(screen, box, pane);
    return box;
}

void FitChartToRoom(QCheckBox* box) {
    if (auto* fold = box->findChild<ChartFold*>(QString(), Qt::FindDirectChildrenOnly)) {
        fold->Start();
    }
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

QLabel* NewDeskHeading(QWidget* page, const QString& title) {
    return Toolkit::NewLabel(page, QStringLiteral("Label1"), title,
                             Toolkit::ProportionalGothic(16, true));
}

QLabel* NewDeskStatus(QWidget* page, const QString& name) {
    QLabel* status = Toolkit::NewLabel(page, name, {}, Toolkit::ProportionalGothic(10));
    status->setWordWrap(true);
    return status;
}

QLabel* NewLegendSwatch(QWidget* page, int index, const QString& text, const QColor& colour) {
    QLabel* swatch = Toolkit::NewLabel(page, Toolkit::IndexedName("Label_legend", index), text,
                                       Toolkit::ProportionalGothic(10));
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    swatch->setPalette(palette);
    swatch->setContentsMargins(6, 2, 6, 2);
    return swatch;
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
    // The mnemonic leads to the from date; the to date has none and is reached from there by Tab.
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
