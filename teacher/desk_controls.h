#pragma once
// What the teacher's screens share: they are laid out by Qt's layouts, so they shrink to any
// screen, and their buttons and messages look alike.

#include <initializer_list>

class QCheckBox;
class QColor;
class QDateEdit;
class QHBoxLayout;
class QLayout;
class QLabel;
class QString;
class QTableView;
class QWidget;

namespace Toolkit {
class CommandButton;
}

namespace Module1 {
struct DateRange;
}

namespace Teacher {

// Keeps the design size where it fits and shrinks the window to the screen's free area where
// it does not.
void FitToScreen(QWidget* screen);

// The page that holds a desk screen's controls: it fills the window, and scrolls only where the
// window is smaller than the least the page needs (Scroll_desk, Page_desk).
QWidget* NewDeskPage(QWidget* screen);
// How much room the screen's free area leaves a desk screen, by its height.
enum class DeskRoom { Roomy, Low, Lowest };
DeskRoom RoomOfDesk();
// Fits a desk screen to its room before it is first laid out. Where the room is low, the
// heading goes (the window's title says the same) and every other text but the tables' and the
// buttons' gets smaller (9 points); where it is lowest smaller again (8 points), the margins
// narrow and the filters (where given) go below the status line, so that the first view holds
// the legend, the rows and the status line before the window scrolls. Returns the room.
DeskRoom FitDeskToRoom(QWidget* screen, QLabel* heading, QLayout* filters, QWidget* status);
// 「グラフ(&G)」 (Check_chart), hidden while the chart's pane is shown: where the page, its chart
// at its least, needs more height than the window has, the chart folds behind it (the rows, the
// legend and the status line keep the first view before the window scrolls), and unfolds where
// the window has the room again. Once the teacher has used it, the chart stays as they left it.
QCheckBox* NewChartBox(QWidget* screen, QWidget* parent, QWidget* pane);
// Folds or unfolds the chart for the window's size now and at every size after: once the
// screen's parts are filled (its first reading shown).
void FitChartToRoom(QCheckBox* box);
// The table never shows fewer than rows rows under heads of headLines lines: the page scrolls
// before the table gives way.
void KeepRows(QTableView* table, int rows, int headLines);
// Controls kept side by side, a caption beside its box, in a row that goes on below.
QWidget* SideBySide(QWidget* parent, std::initializer_list<QWidget*> parts);

// A desk screen's heading (Label1), and the status line of wrapping text it says what it read in.
QLabel* NewDeskHeading(QWidget* page, const QString& title);
QLabel* NewDeskStatus(QWidget* page, const QString& name);
// One entry of a legend: a mark and its meaning on the colour it stands for, black on it.
QLabel* NewLegendSwatch(QWidget* page, int index, const QString& text, const QColor& colour);

// A bold button with its object name and its name for a screen reader.
Toolkit::CommandButton* DeskButton(QWidget* parent, const QString& caption, const char* name,
                                   const QString& accessibleName, int points);

// A caption whose mnemonic moves the focus to buddy.
QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy);

// The from and to dates of a desk screen's filter, named for a screen reader.
struct DateRange {
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
};
DateRange NewDateRange(QWidget* parent);
// 「日付(&F)」 from 〜 to, at the end of a filter row.
void AddDateRange(QHBoxLayout* row, QWidget* parent, const DateRange& range);
// The records now span dates (invalid for none): the edits take them as their limits, and an
// end the teacher left at the records' edge (shown, kept between calls) follows it; one moved
// stays. No signal is sent.
void FollowRecordDates(const DateRange& range, const Module1::DateRange& dates,
                       Module1::DateRange& shown);
// Records without a drill: the edits stand empty (なし) and locked rather than at a date from
// nowhere; with dates, they show dates again. No signal is sent.
void ShowWhetherDates(const DateRange& range, bool dates);

// A report of more than 20 pages is printed only after the teacher was told its length: true
// when it may be printed.
bool MayPrintPages(int pages);

// The error box for a file that could not be written.
void ReportNotSaved(const QString& path);

} // namespace Teacher
