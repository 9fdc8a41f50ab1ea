#include "screens/name_chooser.h"

#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/platform.h"

#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace Screens {

namespace {

// Laid out to fit a screen of 800 × 600 with its frame and a panel; a larger screen gives the
// names more room, up to the size at which a window stops helping young eyes.
constexpr int kLeastWidth = 11700; // twips
constexpr int kLeastHeight = 7950;
constexpr int kMostWidth = 18600;
constexpr int kMostHeight = 12900;
// Room for the frame and a panel the free area may not have told of.
constexpr int kFrameRoomPx = 40;
constexpr int kFrameRoomHeightPx = 70;
constexpr int kMargin = 240;
constexpr int kHeadingHeight = 600;
constexpr int kGridTop = 840;
constexpr int kBackWidth = 1800;
constexpr int kBackHeight = 570;
constexpr int kGap = 120;
constexpr int kTallestButton = 1500;
// A button a child's finger finds at once.
constexpr int kLeastButtonPx = 30;
// A button's text keeps this much of its face free beside and above it.
constexpr int kPaddingPx = 6;
constexpr int kPaddingHeightPx = 4;
// Larger letters than these help no child; the room goes to the buttons themselves.
constexpr double kLargestPoints = 20;
constexpr double kSmallestPoints = 8;

QSize ClientTwips() {
    const QRect area = Toolkit::AvailableAreaPx();
    const int px = Toolkit::TwipsPerPixelX();
    const int py = Toolkit::TwipsPerPixelY();
    return {std::clamp((area.width() - kFrameRoomPx) * px, kLeastWidth, kMostWidth),
            std::clamp((area.height() - kFrameRoomHeightPx) * py, kLeastHeight, kMostHeight)};
}

// A name button's text: the number above the name, or beside it on one line.
QString ButtonText(const Module1::ClassMember& child, bool oneLine) {
    return QString::number(child.number) + (oneLine ? QChar(0x3000) : QChar(u'\n')) + child.name;
}

struct GridShape {
    int columns = 1;
    bool oneLine = false;
    double points = kSmallestPoints;
};

bool TextsFit(const std::vector<Module1::ClassMember>& list, bool oneLine, double points,
              QSize cell) {
    const QFontMetrics metrics(Toolkit::ProportionalGothic(points, true));
    for (const Module1::ClassMember& child : list) {
        const QRect ink = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter,
                                               ButtonText(child, oneLine));
        if (ink.width() > cell.width() - kPaddingPx ||
            ink.height() > cell.height() - kPaddingHeightPx) {
            return false;
        }
    }
    return true;
}

// The columns a class of that size has where the letters come out the same: fewer children,
// fewer and bigger buttons.
int UsualColumns(int children) {
    return children <= 12 ? 3 : children <= 24 ? 4 : 5;
}

// The columns and the form of text that give every name the largest letters that fit; of
// shapes with letters as large, two lines (the number above the name), then the usual columns.
GridShape ShapeFor(const std::vector<Module1::ClassMember>& list, QSize gridPx, int gapPx,
                   int tallestPx) {
    GridShape best{0, true, 0.0};
    const int count = std::max(1, static_cast<int>(list.size()));
    for (int columns = 1; columns <= std::min(count, 8); ++columns) {
        const int rows = (count + columns - 1) / columns;
        const QSize cell(gridPx.width() / columns - gapPx,
                         std::min(gridPx.height() / rows, tallestPx) - gapPx);
        if (cell.height() < kLeastButtonPx) {
            continue;
        }
        for (const bool oneLine : {false, true}) {
            // The largest size in half points that fits, found by halving the range.
            int low = static_cast<int>(kSmallestPoints * 2);
            int high = static_cast<int>(kLargestPoints * 2);
            if (!TextsFit(list, oneLine, low / 2.0, cell)) {
                continue;
            }
            while (low < high) {
                const int mid = (low + high + 1) / 2;
                if (TextsFit(list, oneLine, mid / 2.0, cell)) {
                    low = mid;
                } else {
                    high = mid - 1;
                }
            }
            const double points = low / 2.0;
            const auto key = [count](const GridShape& shape) {
                return std::make_tuple(shape.points, !shape.oneLine,
                                       -std::abs(shape.columns - UsualColumns(count)));
            };
            const GridShape shape{columns, oneLine, points};
            if (key(shape) > key(best)) {
                best = shape;
            }
        }
    }
    return best;
}

} // namespace

NameChooser::NameChooser() : Toolkit::Screen(Toolkit::kNameChooser) {
    setWindowTitle(QStringLiteral("なまえ"));
    const QSize client = ClientTwips();
    SetClientSizeTwips(client.width(), client.height());
    SetBackgroundBgr(Toolkit::kCream);
    QLabel* heading = Toolkit::NewLabel(
        this, QStringLiteral("Label1"), QStringLiteral("じぶんの なまえを おしてね"),
        Toolkit::ProportionalGothic(18, true), QColor(0xD0, 0x50, 0x20),
        {.twips = QRect(kMargin, 120, client.width() - 2 * kMargin, kHeadingHeight),
         .alignment = Qt::AlignCenter});
    heading->setAccessibleName(heading->text());
}

void NameChooser::FormLoad() {
    after_ = Toolkit::TakeAfterChoosing();
    list_ = Module1::LoadClassList(Module1::AppDir);
    Module1::KeepChosenChildIn(list_);
    BuildButtons();
}

void NameChooser::BuildButtons() {
    const QSize client = ClientTwips();
    const QRect grid(kMargin, kGridTop, client.width() - 2 * kMargin,
                     client.height() - kGridTop - kBackHeight - 2 * kGap - 120);
    const int px = Toolkit::TwipsPerPixelX();
    const int py = Toolkit::TwipsPerPixelY();
    const GridShape shape = ShapeFor(list_, QSize(grid.width() / px, grid.height() / py), kGap / px,
                                     kTallestButton / py);
    const int count = static_cast<int>(list_.size());
    columns_ = shape.columns;
    const int rows = std::max(1, (count + columns_ - 1) / columns_);
    const int cellWidth = grid.width() / columns_;
    const int cellHeight = std::min(grid.height() / rows, kTallestButton);
    for (int i = 0; i < count; ++i) {
        const Module1::ClassMember& child = list_[static_cast<std::size_t>(i)];
        auto* button = new Toolkit::CommandButton(this, ButtonText(child, shape.oneLine),
                                                  Toolkit::IndexedName("Command1", i));
        button->setAccessibleName(Module1::ChildCaption(child));
        button->setFont(Toolkit::ProportionalGothic(shape.points, true));
        const bool chosen = Module1::SameChild(child, Module1::ChosenChild);
        button->SetFaceColor(Toolkit::Bgr(chosen ? Toolkit::kPink : Toolkit::kLightYellow));
        Toolkit::Place(button, grid.left() + (i % columns_) * cellWidth,
                       grid.top() + (i / columns_) * cellHeight, cellWidth - kGap,
                       cellHeight - kGap);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { Choose(i); });
        buttons_.push_back(button);
        if (chosen) {
            button->setFocus();
        }
    }
    // Made after the names, so that Tab reaches it after every one of them.
    back_ = new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("Command2"));
    back_->setFont(Toolkit::ProportionalGothic(12, true));
    Toolkit::Place(back_, client.width() - kMargin - kBackWidth,
                   client.height() - kBackHeight - 120, kBackWidth, kBackHeight);
    connect(back_, &QPushButton::clicked, this, &NameChooser::GoBack);
    BackOnEscape(back_); // nobody is chosen
    if (!buttons_.empty() && Module1::ChosenChild.number == 0) {
        buttons_.front()->setFocus();
    }
}

// The arrow keys walk the grid as it is seen.
bool NameChooser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return Toolkit::Screen::eventFilter(watched, event);
    }
    const auto it = std::find(buttons_.begin(), buttons_.end(), watched);
    if (it == buttons_.end()) {
        return false;
    }
    const int at = static_cast<int>(it - buttons_.begin());
    int to = at;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
        to = at - 1;
        break;
    case Qt::Key_Right:
        to = at + 1;
        break;
    case Qt::Key_Up:
        to = at - columns_;
        break;
    case Qt::Key_Down:
        to = at + columns_;
        break;
    default:
        return false;
    }
    if (to >= 0 && to < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<std::size_t>(to)]->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void NameChooser::Choose(int index) {
    Module1::ChosenChild = list_.at(static_cast<std::size_t>(index));
    const Toolkit::AfterChoosing after = after_;
    Toolkit::Unload(ScreenName());
    if (after.next) {
        after.next();
    } else {
        Toolkit::Show(after.back);
    }
}

void NameChooser::GoBack() {
    const QString back = after_.back;
    Toolkit::Unload(ScreenName());
    Toolkit::Show(back);
}

} // namespace Screens
