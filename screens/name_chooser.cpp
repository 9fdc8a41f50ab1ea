#include "screens/name_chooser.h"

#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"

#include <QKeyEvent>
#include <algorithm>

namespace Screens {

namespace {

// Laid out to fit a screen of 800 × 600 with its frame and a panel.
constexpr int kClientWidth = 11700;
constexpr int kClientHeight = 7950;
constexpr QRect kHeading{240, 120, 11220, 600};
constexpr QRect kGrid{240, 840, 11220, 6300};
constexpr QRect kBack{9660, 7260, 1800, 570};
constexpr int kGap = 120;
constexpr int kTallestButton = 1500;

// Fewer children get bigger buttons.
struct GridShape {
    int upTo;
    int columns;
    double points;
};
constexpr std::array<GridShape, 3> kShapes{{
    {.upTo = 12, .columns = 3, .points = 16},
    {.upTo = 24, .columns = 4, .points = 13},
    {.upTo = Module1::kMaxClassSize, .columns = 5, .points = 10.5},
}};

const GridShape& ShapeFor(int children) {
    for (const GridShape& shape : kShapes) {
        if (children <= shape.upTo) {
            return shape;
        }
    }
    return kShapes.back();
}

} // namespace

NameChooser::NameChooser() : Toolkit::Screen(Toolkit::kNameChooser) {
    setWindowTitle(QStringLiteral("なまえ"));
    SetClientSizeTwips(kClientWidth, kClientHeight);
    SetBackgroundBgr(Toolkit::kCream);
    QLabel* heading = Toolkit::NewLabel(
        this, QStringLiteral("Label1"), QStringLiteral("じぶんの なまえを おしてね"),
        Toolkit::ProportionalGothic(18, true), QColor(0xD0, 0x50, 0x20),
        {.twips = kHeading, .alignment = Qt::AlignCenter});
    heading->setAccessibleName(heading->text());
}

void NameChooser::FormLoad() {
    after_ = Toolkit::TakeAfterChoosing();
    list_ = Module1::LoadClassList(Module1::AppDir);
    Module1::KeepChosenChildIn(list_);
    BuildButtons();
}

void NameChooser::BuildButtons() {
    const int count = static_cast<int>(list_.size());
    const GridShape& shape = ShapeFor(count);
    columns_ = shape.columns;
    const int rows = std::max(1, (count + columns_ - 1) / columns_);
    const int cellWidth = kGrid.width() / columns_;
    const int cellHeight = std::min(kGrid.height() / rows, kTallestButton);
    for (int i = 0; i < count; ++i) {
        const Module1::ClassMember& child = list_[static_cast<std::size_t>(i)];
        auto* button = new Toolkit::CommandButton(
            this, QString::number(child.number) + QLatin1Char('\n') + child.name,
            Toolkit::IndexedName("Command1", i));
        button->setAccessibleName(Module1::ChildCaption(child));
        button->setFont(Toolkit::ProportionalGothic(shape.points, true));
        const bool chosen = Module1::SameChild(child, Module1::ChosenChild);
        button->SetFaceColor(Toolkit::Bgr(chosen ? Toolkit::kPink : Toolkit::kLightYellow));
        Toolkit::Place(button, kGrid.left() + (i % columns_) * cellWidth,
                       kGrid.top() + (i / columns_) * cellHeight, cellWidth - kGap,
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
    Toolkit::Place(back_, kBack);
    connect(back_, &QPushButton::clicked, this, &NameChooser::GoBack);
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
