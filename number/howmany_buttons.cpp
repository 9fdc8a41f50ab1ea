/*
 * Runs a quiz in which the child counts the copies of one food picture in a grid and presses one
 * of ten number buttons. The constructor builds the widgets once from a design table, which also
 * decides between lined and random placement; FormLoad then clears the tally and asks the first
 * question. SetUpQuestion draws the picture and the count, Answer counts out, marks and tallies,
 * and Next clears the screen and draws again. targetCount_ and copyCells_ tie these steps
 * together: they are set with the question and must not change before its count-out is over. Stop
 * logs the tally and goes back to the number menu.
 */
#include "number/howmany_buttons.h"

#include "drill/count_range.h"
#include "drill/random_source.h"
#include "number/picture_grid.h"
#include "records/drill_log.h"
#include "records/grade_record.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/play_wave.h"
#include "toolkit/screen_names.h"

#include <algorithm>

namespace Number {

namespace {

constexpr Toolkit::BgrColor kNumberBack = Toolkit::kPaleYellow;
constexpr Toolkit::BgrColor kChosen = Toolkit::kLightRed;
constexpr Toolkit::BgrColor kGridPanel = Toolkit::kPaleCyan;
constexpr Toolkit::BgrColor kTitleColour = Toolkit::kSoftBlue;
constexpr int kCellSize = kPictureTwips;
constexpr int kButtonSize = 780;

// Geometry shared by both screens: target, answer buttons, tally and buttons at the right.
constexpr TwipsPoint kTarget{8775, 3555};
constexpr TwipsPoint kAnswerButtons{8775, 4545}; // first of two rows of five
// Must stay above kButtonSize, or neighbouring buttons overlap; 900 against 780 leaves a gap of
// 120 across and down.
constexpr int kAnswerPitch = 900;
constexpr int kResultsLeft = 8775;

} // namespace

// Built on the first call and kept until the program ends, because HowManyButtons holds only a
// reference to it. The cells are listed in reading order, five to a row, and lined placement
// relies on that: a count of 7 takes cells 5 to 11, the whole second row and the first two places
// of the third.
const HowManyButtonsDesign& LinedButtonsDesign() {
    static const HowManyButtonsDesign design{
        .screenName = &Toolkit::kHowManyButtonsLined,
        .section = 1,
        .randomPlacement = false,
        .window = {.caption = "Form1",
                   .fixedBorder = false,
                   .background = std::nullopt,
                   .width = 13530,
                   .height = 10005,
                   .readAs = "いくつ？（せいれつ）"},
        .title = "いくつ？",
        .placement = "（せいれつ）",
        .cells = {{{360, 4050}, {1800, 4095}, {3285, 4095}, {4635, 4095}, {6120, 4095},
                   {360, 5445}, {1800, 5490}, {3240, 5490}, {4725, 5490}, {6210, 5490},
                   {405, 6840}, {1800, 6885}, {3285, 6885}, {4770, 6885}, {6255, 6885},
                   {360, 8145}, {1800, 8190}, {3285, 8190}, {4815, 8235}, {6345, 8235}}},
        .numbersTop = 945,
        .numberLefts = {270, 1530, 2745, 3960, 5220, 6390, 7605, 8820, 10035, 11205},
        .slotsTop = 2025,
        .slotLefts = {270, 1530, 2745, 3960, 5175, 6390, 7605, 8820, 10035, 11205}};
    return design;
}

const HowManyButtonsDesign& RandomButtonsDesign() {
    static const HowManyButtonsDesign design{
        .screenName = &Toolkit::kHowManyButtonsRandom,
        .section = 2,
        .randomPlacement = true,
        .window = {.caption = "いくつ（ランダム）",
                   .fixedBorder = false,
                   .background = kNumberBack,
                   .width = 13485,
                   .height = 10050},
        .title = "いくつ？ ",
        .placement = "（らんだむ）",
        .cells = {{{405, 4140}, {1845, 4185}, {3330, 4185}, {4680, 4185}, {6165, 4185},
                   {405, 5535}, {1845, 5580}, {3285, 5580}, {4770, 5580}, {6255, 5580},
                   {450, 6930}, {1845, 6975}, {3330, 6975}, {4815, 6975}, {6300, 6975},
                   {405, 8235}, {1845, 8280}, {3330, 8280}, {4860, 8325}, {6390, 8325}}},
        .numbersTop = 1035,
        .numberLefts = {315, 1575, 2790, 4005, 5265, 6435, 7650, 8865, 10080, 11250},
        .slotsTop = 2115,
        .slotLefts = {315, 1575, 2790, 4005, 5220, 6435, 7650, 8865, 10080, 11250}};
    return design;
}

// The design is kept by reference, so it has to outlive the screen; a function static does. No
// question exists yet at the end of the constructor: targetCount_ is 0 and copyCells_ is empty
// until FormLoad runs.
HowManyButtons::HowManyButtons(const HowManyButtonsDesign& design)
    : Toolkit::Screen(*design.screenName), design_(design) {
    ShapeWindow(*this, design.window);
    Build();
}

void HowManyButtons::Build() {
    auto* title = Toolkit::NewLabel(
        this, QStringLiteral("Label2"), QString::fromUtf8(design_.title),
        Toolkit::ProportionalGothic(28), Qt::black, {.twips = {270, 90, 3000, 750}});
    Toolkit::SetForeColor(title, Toolkit::Bgr(kTitleColour));
    auto* kind = Toolkit::NewLabel(
        this, QStringLiteral("Label5"), QString::fromUtf8(design_.placement),
        Toolkit::ProportionalGothic(20), Qt::black, {.twips = {3300, 240, 3300, 600}});
    Toolkit::SetForeColor(kind, Toolkit::Bgr(kTitleColour));
    // Member 0 is the blank, members 1 to 5 the food.
    palette_ = NewPalette(this, "Image4", kFood, 0, PaletteRow(9900, 270, 540), 450);
    BuildNumbersAndSlots();
    BuildGrid();
    target_ = new Toolkit::ImageBox(this, QStringLiteral("Image3"));
    Toolkit::Place(target_, kTarget.left, kTarget.top, 825, 780);
    Toolkit::NewLabel(this, QStringLiteral("Label4(0)"), QStringLiteral("は　いくつ？"),
                      Toolkit::ProportionalGothic(24), Qt::black,
                      {.twips = {kTarget.left + 900, kTarget.top + 150, 3600, 600}});
    BuildAnswerButtons();
    BuildResults();
    // Created last because Qt stacks a later sibling over the earlier ones, so the picture passes
    // over the grid and the slots as it flies. It stays hidden between count-outs.
    flying_ = new Toolkit::ImageBox(this, QStringLiteral("Image5"));
    flying_->setGeometry(0, 0, Toolkit::Px(kCellSize), Toolkit::Px(kCellSize));
    flying_->hide();
}

void HowManyButtons::BuildNumbersAndSlots() {
    // Holds both rows so that one frame can be drawn round them: the numbers at 0 to 9, the slots
    // at 10 to 19.
    std::array<TwipsPoint, 2 * HowManyButtonsDesign::kNumbers> corners{};
    for (int i = 0; i < HowManyButtonsDesign::kNumbers; ++i) {
        const auto u = static_cast<std::size_t>(i);
        corners[u] = {design_.numberLefts[u], design_.numbersTop};
        corners[u + 10] = {design_.slotLefts[u], design_.slotsTop};
    }
    auto* frame =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape2"));
    frame->SetBorder(Qt::black, 2);
    Toolkit::Place(frame, Around(corners, kCellSize, 90));
    for (int i = 0; i < HowManyButtonsDesign::kNumbers; ++i) {
        const auto u = static_cast<std::size_t>(i);
        numbers_[u] = Toolkit::NewLabel(
            this, Toolkit::IndexedName("Label1", i), QString::fromUtf16(kNumberTexts[u]),
            Toolkit::ProportionalGothic(48), Qt::black,
            {.twips = {design_.numberLefts[u], design_.numbersTop, kCellSize, kCellSize}});
        // Replaces the size 48 font given above with the one for this number's caption.
        numbers_[u]->setFont(NumberCaptionFont(u));
        numbers_[u]->setAlignment(Qt::AlignCenter);
        slots_[u] = new Toolkit::ImageBox(this, Toolkit::IndexedName("Image1", i));
        Toolkit::Place(slots_[u], design_.slotLefts[u], design_.slotsTop, kCellSize, kCellSize);
    }
}

void HowManyButtons::BuildGrid() {
    // The panel has to be created before the cells, or it would cover them.
    auto* panel =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    panel->SetFill(Toolkit::Bgr(kGridPanel));
    const QRect area = Around(design_.cells, kCellSize, 135);
    Toolkit::Place(panel, area);
    NewPictures(cells_, this, "Image2", 0, design_.cells);
    // The marks lie over the middle of the grid.
    const struct {
        Toolkit::PictureId picture;
        int size;
        const char* description;
    } marks[] = {{Toolkit::PictureId::RedCircle, 4605, "せいかい"},
                 {Toolkit::PictureId::RedCross, 1800, "まちがい"}};
    // The order of the marks is fixed by Answer, which shows entry 0 for a right answer and entry
    // 1 for a wrong one.
    for (int m = 0; m < 2; ++m) {
        auto* mark = new Toolkit::ImageBox(this, Toolkit::IndexedName("Image6", m));
        mark->SetPicture(Toolkit::GetPicture(marks[m].picture));
        // Heard by what it says; an image's name is what a screen reader reads first.
        mark->setAccessibleName(QString::fromUtf8(marks[m].description));
        mark->setAccessibleDescription(QString::fromUtf8(marks[m].description));
        const int size = marks[m].size;
        // Half the size is taken off the centre of the panel, so the circle starts 2302 twips left
        // of and above it, and the cross 900.
        Toolkit::Place(mark, area.center().x() - size / 2, area.center().y() - size / 2, size,
                       size);
        mark->hide();
        marks_[static_cast<std::size_t>(m)] = mark;
    }
}

void HowManyButtons::BuildAnswerButtons() {
    for (int b = 0; b < HowManyButtonsDesign::kNumbers; ++b) {
        auto* button = new Toolkit::CommandButton(this, QString::number(b + 1),
                                                  Toolkit::IndexedName("Command3", b));
        button->setFont(Toolkit::ProportionalGothic(24));
        // Column and row come from the remainder and the quotient by 5: the button for 7 has b =
        // 6, so column 1 and row 1, and lies at 9675, 5445.
        Toolkit::Place(button, kAnswerButtons.left + kAnswerPitch * (b % 5),
                       kAnswerButtons.top + kAnswerPitch * (b / 5), kButtonSize, kButtonSize);
        // b is captured by value, since the loop variable is gone by the time a button is clicked.
        // Answer gets this zero-based index, not the number on the button.
        connect(button, &QPushButton::clicked, this, [this, b] { Answer(b); });
        answers_[static_cast<std::size_t>(b)] = button;
    }
}

void HowManyButtons::BuildResults() {
    constexpr int top = 6450;
    Toolkit::NewLabel(this, QStringLiteral("Label3(0)"), QStringLiteral("せいせき"),
                      Toolkit::ProportionalGothic(18), Qt::black,
                      {.twips = {kResultsLeft, top, 2400, 450}});
    // Entry 0 counts the right answers and entry 1 the wrong ones; FormLoad and Answer write to
    // tally_ by these positions.
    const struct {
        Toolkit::BgrColor back;
        const char* unit;
        const char* accessible;
    } counters[] = {{Toolkit::kPaleCyan, "しょう", "あたったかず"},
                    {Toolkit::kPaleOrange, "ぱい", "まちがえたかず"}};
    for (int t = 0; t < 2; ++t) {
        const int left = kResultsLeft + 2250 * t;
        auto* box = new Toolkit::TextBox(this, Toolkit::IndexedName("Text1", t));
        box->SetLocked(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(Toolkit::ProportionalGothic(24));
        box->setAccessibleName(QString::fromUtf8(counters[t].accessible));
        Toolkit::SetBackColor(box, Toolkit::Bgr(counters[t].back));
        Toolkit::Place(box, left, top + 525, 1080, 660);
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label3", t + 1),
                          QString::fromUtf8(counters[t].unit), Toolkit::ProportionalGothic(18),
                          Qt::black, {.twips = {left + 1125, top + 630, 1050, 450}});
        tally_[static_cast<std::size_t>(t)] = box;
    }
    auto* heading = Toolkit::NewLabel(this, QStringLiteral("Label3(4)"),
                                      QStringLiteral("＊かぞえまちがえた数字＊"),
                                      Toolkit::ProportionalGothic(14), Qt::black,
                                      {.twips = {kResultsLeft, top + 1350, 4500, 420}});
    Toolkit::SetForeColor(heading, Toolkit::Bgr(kChosen));
    // The digits stand only until FormLoad clears the label; after that it shows missedCounts_.
    missedLabel_ = Toolkit::NewLabel(this, QStringLiteral("Label3(3)"), QStringLiteral("123456789"),
                                     Toolkit::ProportionalGothic(18), Qt::black,
                                     {.twips = {kResultsLeft, top + 1770, 4500, 480}});
    missedLabel_->setAccessibleDescription(QStringLiteral("かぞえまちがえた数字"));
    Toolkit::SetForeColor(missedLabel_, Toolkit::Bgr(kChosen));
    // Neither button is kept in a member. Answer finds the next button again by the object name
    // Command1, so that name has to stay.
    const NextAndStop buttons =
        NewNextAndStop(this, {kResultsLeft, top + 2400, 2100, 780}, 2400, 20);
    connect(buttons.next, &QPushButton::clicked, this, [this] { Next(); });
    connect(buttons.stop, &QPushButton::clicked, this, [this] { Stop(); });
}

void HowManyButtons::FormLoad() {
    for (auto* mark : marks_) {
        mark->hide();
    }
    wins_ = 0;
    losses_ = 0;
    tally_[0]->setText(QStringLiteral("0"));
    tally_[1]->setText(QStringLiteral("0"));
    missedCounts_.clear();
    missedLabel_->clear();
    ResetColours();
    SetUpQuestion();
}

// Undoes the two colourings of an answered question: the black digits from CountOut and the chosen
// colour that Answer gives the number and its button. One index serves both arrays, as each has
// kNumbers entries.
void HowManyButtons::ResetColours() {
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        Toolkit::SetForeColor(numbers_[i], Toolkit::ScrollBarColor());
        Toolkit::SetBackColor(numbers_[i], Toolkit::Bgr(kNumberBack));
        answers_[i]->SetFaceColor(Toolkit::ButtonFaceColor());
    }
}

void HowManyButtons::SetUpQuestion() {
    // The copies of the last question have to go first, or they would be counted along with the
    // new ones.
    for (auto* cell : cells_) {
        cell->SetPicture(palette_[0]->GetPicture());
    }
    // Starts at 1 because palette member 0 is the blank. The clamp keeps the index on a food
    // picture whatever is drawn: 0 becomes 1, and a negative number, huge once cast to size_t,
    // becomes 5.
    const auto k = static_cast<std::size_t>(Module1::RandomBetween(1, 5));
    target_->SetPicture(palette_[std::clamp<std::size_t>(k, 1, 5)]->GetPicture());
    target_->setAccessibleName(QStringLiteral("かぞえるもの ") +
                               PictureName(target_->GetPicture()));
    // kMaxCount is handed over as the limit because CountOut uses the count to index the ten
    // numbers and ten slots; a larger one would run past both arrays.
    const Module1::CountRange range = Module1::ReadCountRange(design_.section, kMaxCount);
    targetCount_ = static_cast<std::int16_t>(Module1::RandomBetween(range.min, range.max));
    PlaceCopies();
}

void HowManyButtons::PlaceCopies() {
    // Lined: cells 5 to N + 4. Random: at most ten copies among the 19 candidates, so a free
    // cell is always found.
    const Placement where =
        design_.randomPlacement ? Placement{true, 1, 19} : Placement{false, 5, 14};
    // The qualifier is needed: inside the class the bare name finds this member function, which
    // takes no arguments. The returned cell indexes are kept because CountOut fetches copy i from
    // copyCells_[i], so there must be one entry for each copy.
    copyCells_ = Number::PlaceCopies([this](int c) { return cells_[static_cast<std::size_t>(c)]; },
                                     where, targetCount_, target_->GetPicture(), *palette_[0]);
    NamePictures();
}

// Each copy is heard by its picture's name, in the grid and once counted out, so that a screen
// reader counts what the child sees; an empty place says nothing.
void HowManyButtons::NamePictures() {
    const QString name = PictureName(target_->GetPicture());
    const auto nameIfCopy = [&](Toolkit::ImageBox* box) {
        // The picture is tested first, so an empty box is not compared and gets an empty name.
        box->setAccessibleName(box->GetPicture() && box->HoldsSameAs(*target_) ? name : QString());
    };
    std::for_each(cells_.begin(), cells_.end(), nameIfCopy);
    std::for_each(slots_.begin(), slots_.end(), nameIfCopy);
}

// Handles one press from colouring to tally. The count-out runs for a wrong answer too, so the
// child sees the true count before the mark appears.
void HowManyButtons::Answer(int button) {
    const auto b = static_cast<std::size_t>(button);
    Toolkit::SetBackColor(numbers_[b], Toolkit::Bgr(kChosen));
    answers_[b]->SetFaceColor(Toolkit::Bgr(kChosen));
    CountOut();
    // button is zero-based: with 7 copies only index 6 is right.
    const bool right = button + 1 == targetCount_;
    Toolkit::PlayWave(Toolkit::SoundFolder(),
                      right ? QStringLiteral("maru.wav") : QStringLiteral("batu.wav"));
    QWidget* mark = marks_[right ? 0 : 1];
    mark->show();
    // Puts the mark above any sibling created after it or raised since.
    mark->raise();
    if (right) {
        ++wins_;
    } else {
        ++losses_;
        // Notes the true count, not the number pressed, and keeps repeats: missing a 7 and then a
        // 3 gives " 7 3".
        missedCounts_ += QLatin1Char(' ') + QString::number(targetCount_);
    }
    tally_[0]->setText(QString::number(wins_));
    tally_[1]->setText(QString::number(losses_));
    missedLabel_->setText(missedCounts_);
    // Stays so until Next; a second press would put the same question into the tally twice.
    for (auto* answer : answers_) {
        answer->setEnabled(false);
    }
    // Left to itself the focus would fall on the wins box and show its number selected; "つぎ"
    // is what the child presses next.
    findChild<QPushButton*>(QStringLiteral("Command1"))->setFocus();
}

// Runs without the event pump: the answer, its count-out and its mark are one step, so a
// click made meanwhile meets disabled buttons. Repainting flushes every pending change of the
// window, so the child still sees each number turn black and each copy land.
void HowManyButtons::CountOut() {
    // Copy i belongs to number i + 1 and slot i: for i = 2 the digit 3 turns black, the picture in
    // cell copyCells_[2] goes to slots_[2], and 3.wav is played.
    for (int i = 0; i < targetCount_; ++i) {
        const auto u = static_cast<std::size_t>(i);
        Toolkit::SetForeColor(numbers_[u], Qt::black);
        // repaint draws at once, where update would wait for the event loop, which gets no turn
        // before Answer returns.
        numbers_[u]->repaint();
        MoveToSlot(flying_, cells_[static_cast<std::size_t>(copyCells_[u])], slots_[u],
                   target_->GetPicture(), false);
        slots_[u]->repaint(); // no events run until the step ends: show the landed copy now
        Toolkit::PlayWave(Toolkit::SoundFolder(), QString::number(i + 1) + QStringLiteral(".wav"));
    }
    // The copies have changed places, so the names are worked out afresh for cells and slots.
    NamePictures();
}

// Also works before an answer is given: the question is replaced and the tally stays as it was.
void HowManyButtons::Next() {
    for (auto* answer : answers_) {
        answer->setEnabled(true);
    }
    for (auto* mark : marks_) {
        mark->hide();
    }
    ResetColours();
    // The slots have to be blank before SetUpQuestion, which names them as well. If the same food
    // came up again, copies left here would be read out as part of the new question.
    for (auto* slot : slots_) {
        slot->SetPicture(palette_[0]->GetPicture());
    }
    SetUpQuestion();
}

// The tally is turned into text and logged before the screen is unloaded, as it lives in this
// object. This happens whatever the counts are, even with both at 0.
void HowManyButtons::Stop() {
    Toolkit::TellIfGradeLost(
        Module1::LogTextAs(Module1::CountDrillTitle(design_.section),
                           Module1::HowManyGradeText(wins_, losses_, missedCounts_)));
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kNumberMenu);
}

} // namespace Number
