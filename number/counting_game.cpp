/*
 * Plays a counting game in which the child finds every copy of one picture in a grid, and each
 * find moves to the next numbered slot while its number is spoken. The constructor only builds the
 * widgets; FormLoad resets the counters and SetUpGame draws a target and a count and fills the
 * grid. From then on nextNumber_ and targetCount_ decide whether a click counts and when the game
 * is complete. Cell clicks and both buttons pass through RunOrHold, which keeps them back while a
 * find is running, so one action finishes before the next begins. Stop logs the number of
 * completed games and returns to the number menu.
 */
#include "number/counting_game.h"

#include "drill/count_range.h"
#include "drill/random_source.h"
#include "number/number_menu.h"
#include "number/picture_grid.h"
#include "records/drill_log.h"
#include "records/grade_record.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/platform.h"
#include "toolkit/play_wave.h"
#include "toolkit/screen_names.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <algorithm>

namespace Number {

namespace {

constexpr int kPictureSize = kPictureTwips;
constexpr int kNumbersTop = 1035;
constexpr int kSlotsTop = 2160;
// Each entry pairs with the same index in kSlotLefts: the label width is worked out from both, so
// a number's left edge must stay left of its slot's centre or the width is no longer positive.
constexpr int kNumberLefts[CountingGame::kSlots] = {495,  1710, 2925, 4140,  5355,
                                                    6570, 7785, 9000, 10215, 11250};
constexpr int kSlotLefts[CountingGame::kSlots] = {360,  1620, 2835, 4050,  5265,
                                                  6480, 7695, 8910, 10125, 11295};

// Four rows of six, cell index = 6 x row + column.
constexpr TwipsPoint kCellPositions[CountingGame::kCells] = {
    {495, 3870}, {1935, 3915}, {3285, 3915}, {4590, 3915}, {5940, 3915}, {7290, 3915},
    {495, 5265}, {1935, 5310}, {3285, 5310}, {4590, 5310}, {5985, 5355}, {7335, 5355},
    {495, 6660}, {1935, 6660}, {3285, 6705}, {4635, 6705}, {5985, 6750}, {7380, 6750},
    {495, 8010}, {1980, 8010}, {3285, 8055}, {4635, 8055}, {5985, 8100}, {7425, 8100},
};

// Copies go into cells 1 to 23: the top-left cell stays empty.
constexpr int kFirstCandidate = 1;
constexpr int kLastCandidate = CountingGame::kCells - 1;
// No game holds more copies than there are slots (and candidate cells).
constexpr int kMostCopies = std::min(CountingGame::kSlots, kLastCandidate - kFirstCandidate + 1);
constexpr int kCompletionPauseMs = 800;
// The arrow keys find rows and columns by dividing a cell index by this, so it must agree with the
// row length of kCellPositions.
constexpr int kGridColumns = 6;

Toolkit::TextBox* MakeCounterBox(QWidget* parent, const QString& name, double points,
                                 Toolkit::BgrColor background) {
    auto* box = new Toolkit::TextBox(parent, name);
    box->SetLocked(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(Toolkit::ProportionalGothic(points));
    Toolkit::SetBackColor(box, Toolkit::Bgr(background));
    return box;
}

// The number 3 gives "3.wav". The same files speak both the running count and the total.
QString WaveName(int number) {
    return QString::number(number) + QStringLiteral(".wav");
}

} // namespace

CountingGame::CountingGame() : Toolkit::Screen(Toolkit::kCountingGame) {
    ShapeWindow(*this, {.caption = "かぞえよう",
                        .fixedBorder = false,
                        .background = Toolkit::kPaleYellow,
                        .width = 13020,
                        .height = 10185});
    setFont(Toolkit::ProportionalGothic(12));

    auto* label2 =
        Toolkit::NewLabel(this, QStringLiteral("Label2"), QStringLiteral("かぞえよう"),
                          Toolkit::ProportionalGothic(36), Toolkit::Bgr(Toolkit::kSoftBlue));
    Toolkit::Place(label2, 360, 60, 4500, 900);

    // Member 0 is the blank, members 1 to 5 the food.
    palette_ = NewPalette(this, "Image4", kFood, 0, PaletteRow(9240, 240, 555), 450);

    // Siblings created later lie above earlier ones, so each Build method makes its frame or panel
    // before the widgets inside it, and the total made in BuildSidePanel comes after the grid.
    BuildNumbersAndSlots();
    BuildGrid();
    BuildSidePanel();

    // The flying picture lies above everything and lets clicks through to the cells.
    flyingPicture_ = new Toolkit::ImageBox(this, QStringLiteral("Image5"));
    flyingPicture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Toolkit::Place(flyingPicture_, 0, 0, kPictureSize, kPictureSize);
    flyingPicture_->raise();
}

void CountingGame::BuildNumbersAndSlots() {
    auto* frame =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape2"));
    frame->SetBorder(Toolkit::Bgr(Toolkit::kSoftBlue), 3);
    Toolkit::Place(frame, 180, 960, 12600, 2325);
    for (int i = 0; i < kSlots; ++i) {
        // The button face colour marks a number not yet reached. FindStep turns it black, and
        // FormLoad and NextGame set it back.
        slotNumbers_[i] = Toolkit::NewLabel(
            this, Toolkit::IndexedName("Label1", i),
            QString::fromUtf16(kNumberTexts[static_cast<std::size_t>(i)]),
            NumberCaptionFont(static_cast<std::size_t>(i)), Toolkit::ButtonFaceColor());
        slotNumbers_[i]->setAlignment(Qt::AlignCenter);
        // Centred over its slot, starting at the number's design left.
        const int width = 2 * (kSlotLefts[i] + kPictureSize / 2 - kNumberLefts[i]);
        // The width is twice the distance from the number's left edge to the slot's centre. For
        // slot 0 (495 against 360) that is an even picture size less 270, for the slot at 11295
        // (number at 11250) the picture size plus 90.
        Toolkit::Place(slotNumbers_[i], kNumberLefts[i], kNumbersTop, width, 1125);

        slots_[i] = new Toolkit::ImageBox(this, Toolkit::IndexedName("Image1", i));
        Toolkit::Place(slots_[i], kSlotLefts[i], kSlotsTop, kPictureSize, kPictureSize);
    }
}

void CountingGame::BuildGrid() {
    auto* panel =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    panel->SetFill(Toolkit::Bgr(Toolkit::kPaleCyan));
    panel->SetBorder(Toolkit::Bgr(Toolkit::kTeal), 1);
    Toolkit::Place(panel, 300, 3720, 8340, 5550);
    NewPictures(cells_, this, "Image2", 0, kCellPositions);
    for (int c = 0; c < kCells; ++c) {
        cells_[c]->setAccessibleName(QStringLiteral("ます%1").arg(c + 1));
        cells_[c]->setCursor(Qt::PointingHandCursor);
        // Played with the keyboard too: Tab and the arrows walk the cells, Enter or Space finds.
        cells_[c]->SetPressable(true);
        // Lets eventFilter see the arrow keys before the cell itself does.
        cells_[c]->installEventFilter(this);
        connect(cells_[c], &Toolkit::ImageBox::Clicked, this,
                [this, c] { RunOrHold([this, c] { CellClicked(c); }); });
    }
}

void CountingGame::BuildSidePanel() {
    target_ = new Toolkit::ImageBox(this, QStringLiteral("Image3"));
    target_->setAccessibleName(QStringLiteral("さがすもの"));
    Toolkit::Place(target_, 10125, 4140, 1140, 1095);
    auto* look =
        Toolkit::NewLabel(this, QStringLiteral("Label4(0)"), QStringLiteral("を　さがそう！"),
                          Toolkit::ProportionalGothic(20), Toolkit::Bgr(Toolkit::kBlue));
    look->setAlignment(Qt::AlignCenter);
    Toolkit::Place(look, 9000, 5310, 3390, 540);
    auto* click =
        Toolkit::NewLabel(this, QStringLiteral("Label4(1)"), QStringLiteral("みつけたら　くりっく"),
                          Toolkit::ProportionalGothic(14), Toolkit::Bgr(Toolkit::kBlue));
    click->setAlignment(Qt::AlignCenter);
    Toolkit::Place(click, 9000, 5880, 3390, 420);

    gamesDoneBox_ = MakeCounterBox(this, QStringLiteral("Text1"), 36, Toolkit::kPaleOrange);
    gamesDoneBox_->setAccessibleName(QStringLiteral("やったかいすう"));
    gamesDoneBox_->setAccessibleDescription(QStringLiteral("やったかいすう"));
    Toolkit::Place(gamesDoneBox_, 9000, 6720, 1080, 840);
    auto* times =
        Toolkit::NewLabel(this, QStringLiteral("Label3"), QStringLiteral("かい  やりました。"),
                          Toolkit::ProportionalGothic(14), Qt::black);
    Toolkit::Place(times, 10140, 6960, 2640, 480);

    const NextAndStop buttons = NewNextAndStop(this, {9000, 8100, 1620, 780}, 1920, 18);
    connect(buttons.next, &QPushButton::clicked, this,
            [this] { RunOrHold([this] { NextGame(); }); });
    // Stop is held like the others, so the screen is not unloaded while a find is still using its
    // widgets.
    connect(buttons.stop, &QPushButton::clicked, this, [this] { RunOrHold([this] { Stop(); }); });

    // The total, shown large over the emptied grid when a game is complete.
    totalLabel_ = Toolkit::NewLabel(this, QStringLiteral("Label5"), QStringLiteral("ぜんぶで"),
                                    Toolkit::ProportionalGothic(48), Qt::black);
    totalLabel_->setAccessibleDescription(QStringLiteral("ぜんぶで"));
    Toolkit::Place(totalLabel_, 600, 3840, 4500, 1140);
    totalBox_ = MakeCounterBox(this, QStringLiteral("Text2"), 200, Toolkit::kPaleYellow);
    totalBox_->setAccessibleName(QStringLiteral("ぜんぶのかず"));
    totalBox_->setAccessibleDescription(QStringLiteral("ぜんぶのかず"));
    totalBox_->setFrame(false);
    Toolkit::Place(totalBox_, 2700, 4980, 5400, 4200);
}

// Starts the count of games from nothing. The slots need no clearing here, as NameCells accepts a
// slot without a picture.
void CountingGame::FormLoad() {
    gamesDone_ = 0;
    gamesDoneBox_->setText(QStringLiteral("0"));
    ShowTotal(false);
    nextNumber_ = 1;
    for (QLabel* number : slotNumbers_) {
        Toolkit::SetForeColor(number, Toolkit::ButtonFaceColor());
    }
    SetUpGame();
}

void CountingGame::SetUpGame() {
    // Every cell is blanked first because NextGame may leave a game unfinished, with copies still
    // in the grid.
    for (Toolkit::ImageBox* cell : cells_) {
        cell->SetPicture(palette_[0]->GetPicture());
    }
    // Index 0 is left out because it is the blank: as a target it would make every empty cell a
    // find.
    const int k = std::clamp<int>(Module1::RandomBetween(1, kPalette - 1), 1, kPalette - 1);
    target_->SetPicture(palette_[k]->GetPicture());
    // Read afresh for every game, so a set saved in the editor counts from the next game on;
    // whatever the file holds, N fits the slots and the free cells.
    const Module1::CountRange range = Module1::ReadCountRange(0, kMostCopies);
    xMin_ = range.min;
    xMax_ = range.max;
    // The drawn count lies in the range with both ends included. std::clamp needs xMin_ to be no
    // greater than xMax_, so the range read must be in order.
    targetCount_ = static_cast<std::int16_t>(
        std::clamp<int>(Module1::RandomBetween(xMin_, xMax_), xMin_, xMax_));
    PlaceCopies([this](int c) { return cells_[static_cast<std::size_t>(c)]; },
                {true, kFirstCandidate, kLastCandidate}, targetCount_, target_->GetPicture(),
                *palette_[0]);
    // Names are taken from the pictures now shown, so this must follow both the choice of target
    // and the placing of copies.
    NameCells();
}

// Must run after every change of pictures, as SetUpGame and FindStep do, or the accessible names
// describe an earlier state. Numbers in names start at 1, so cell 0 is "ます1".
void CountingGame::NameCells() {
    for (int c = 0; c < kCells; ++c) {
        cells_[c]->setAccessibleName(
            QStringLiteral("ます%1 %2").arg(c + 1).arg(PictureName(cells_[c]->GetPicture())));
    }
    target_->setAccessibleName(QStringLiteral("さがすもの ") + PictureName(target_->GetPicture()));
    // A found picture is heard under its number, as the child sees it counted.
    for (int i = 0; i < kSlots; ++i) {
        // After NextGame an unused slot holds the blank, which is a picture but not the target, so
        // both conditions are needed and its name stays empty.
        const bool found = slots_[i]->GetPicture() && slots_[i]->HoldsSameAs(*target_);
        slots_[i]->setAccessibleName(
            found ? QStringLiteral("%1 %2").arg(i + 1).arg(PictureName(target_->GetPicture()))
                  : QString());
    }
}

// Moves the focus between cells with the arrows, without wrapping. From cell 5 Right stays, as 5 %
// 6 is the last column; from cell 6 Up goes to 0; from cell 20 Down stays, as 26 is past the grid.
bool CountingGame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return Toolkit::Screen::eventFilter(watched, event);
    }
    const auto cell = std::find(cells_.begin(), cells_.end(), watched);
    if (cell == cells_.end()) {
        return false;
    }
    const int c = static_cast<int>(cell - cells_.begin());
    int to = c;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
        to = c % kGridColumns > 0 ? c - 1 : c;
        break;
    case Qt::Key_Right:
        to = c % kGridColumns < kGridColumns - 1 ? c + 1 : c;
        break;
    case Qt::Key_Up:
        to = c >= kGridColumns ? c - kGridColumns : c;
        break;
    case Qt::Key_Down:
        to = c + kGridColumns < kCells ? c + kGridColumns : c;
        break;
    default:
        // Other keys go on to the cell, which is how Enter and Space still press it.
        return false;
    }
    cells_[static_cast<std::size_t>(to)]->setFocus(Qt::OtherFocusReason);
    // The key is consumed even at an edge where the focus does not move.
    return true;
}

// Drops the action once the screen is stopped, queues it while a find is running, and otherwise
// runs it at once.
void CountingGame::RunOrHold(std::function<void()> action) {
    if (stopped_) {
        return;
    }
    if (busy_) {
        held_.push_back(std::move(action));
        return;
    }
    action();
}

// Posting keeps the order in which the actions were held. Each one passes RunOrHold again, so it
// is held anew if a find is running by then, and dropped if an earlier one was Stop.
void CountingGame::ReleaseHeld() {
    // Each held action runs from the event loop, after the handler that held it has returned.
    while (!held_.empty()) {
        std::function<void()> action = std::move(held_.front());
        held_.pop_front();
        QMetaObject::invokeMethod(
            this, [this, action = std::move(action)] { RunOrHold(action); }, Qt::QueuedConnection);
    }
}

void CountingGame::CellClicked(int cell) {
    // Only a find counts; a click on an empty cell, also after the game is complete, does
    // nothing.
    if (!cells_[cell]->HoldsSameAs(*target_) || !target_->GetPicture() ||
        nextNumber_ > targetCount_) {
        return;
    }
    // nextNumber_ moves on only near the end of FindStep, so a second click let in before that
    // would send its picture to the same slot. The flag also covers Complete, which FindStep
    // calls.
    busy_ = true;
    FindStep(cell);
    busy_ = false;
    ReleaseHeld();
}

// nextNumber_ counts from 1 and slots from 0. With a target count of 3, the third find fills slot
// 2, plays 3.wav, raises nextNumber_ to 4 and so completes the game.
void CountingGame::FindStep(int cell) {
    const int slot = nextNumber_ - 1;
    Toolkit::SetForeColor(slotNumbers_[slot], Qt::black);
    // Paints the number black at once instead of at the next return to the event loop, so it is
    // lit before the picture moves.
    slotNumbers_[slot]->repaint();
    MoveToSlot(flyingPicture_, cells_[cell], slots_[slot], target_->GetPicture(), true);
    NameCells();
    Toolkit::PlayWave(Toolkit::SoundFolder(), WaveName(nextNumber_));
    ++nextNumber_;
    if (nextNumber_ == targetCount_ + 1) {
        Complete();
    }
}

// Cells that overlap the total are hidden while it is shown, and the others stay. Passing false
// brings every cell back, so a new game starts with the whole grid visible.
void CountingGame::ShowTotal(bool shown) {
    totalLabel_->setVisible(shown);
    totalBox_->setVisible(shown);
    for (Toolkit::ImageBox* cell : cells_) {
        const bool covered = cell->geometry().intersects(totalLabel_->geometry()) ||
                             cell->geometry().intersects(totalBox_->geometry());
        cell->setVisible(!(shown && covered));
    }
}

void CountingGame::Complete() {
    totalBox_->setText(QString::number(targetCount_));
    ShowTotal(true);
    // The pause handles no events; paint the total now so the child sees it before it is spoken.
    repaint();
    Toolkit::Sleep(kCompletionPauseMs);
    Toolkit::PlayWave(Toolkit::SoundFolder(), QStringLiteral("all.wav"));
    Toolkit::PlayWave(Toolkit::SoundFolder(), WaveName(targetCount_));
    // The only place where a game is counted: one left early through NextGame or Stop does not add
    // to the tally.
    ++gamesDone_;
    gamesDoneBox_->setText(QString::number(gamesDone_));
}

// May be called in the middle of a game. The slots are cleared before SetUpGame because NameCells
// reads them: an old picture equal to the new target would be announced as already found.
void CountingGame::NextGame() {
    ShowTotal(false);
    nextNumber_ = 1;
    for (int i = 0; i < kSlots; ++i) {
        Toolkit::SetForeColor(slotNumbers_[i], Toolkit::ButtonFaceColor());
        slots_[i]->SetPicture(palette_[0]->GetPicture());
    }
    SetUpGame();
}

void CountingGame::Stop() {
    // Set first, so that actions already posted by ReleaseHeld do nothing when they arrive;
    // clearing held_ drops only those still waiting there.
    stopped_ = true;
    held_.clear();
    Toolkit::TellIfGradeLost(Module1::LogCountAs(Module1::CountDrillTitle(0), gamesDone_));
    // gamesDone_ is logged before the unload, and no member is used after it.
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kNumberMenu);
}

} // namespace Number
