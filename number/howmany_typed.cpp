/*
 * Runs a drill in which the child counts the pictures in a grid, types the number and presses
 * Enter. A design table sets the layout and chooses lined or random placement. FormLoad starts a
 * new DrillProgress and the first question; from then on OnKeyPress drives the drill, passing the
 * typed text to progress_ and acting on the verdict with another try, a new question or the final
 * score. The title and the last score also go into shared Module1 state, which other drills use
 * too. GoBack logs a finished drill and returns to the number menu.
 */
#include "number/howmany_typed.h"

#include "drill/count_range.h"
#include "drill/random_source.h"
#include "number/picture_grid.h"
#include "records/drill_log.h"
#include "records/grade_record.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/screen_names.h"

#include <algorithm>

namespace Number {

namespace {

constexpr int kCellSize = kPictureTwips;
constexpr int kPaletteSize = 600;
constexpr int kBlank = 5; // Image1(5) holds no picture
// These are cell numbers, not positions in cells_. The random design counts its cells from 0, so
// its cell 0 is never a candidate and stays empty.
constexpr int kCandidateFirst = 1;
constexpr int kRandomCandidateLast = 19;

// Where the heap of small fruit lies, from the left end of the answer row.
constexpr std::array<TwipsPoint, 6> kHeap = {
    {{150, 450}, {660, 270}, {1170, 450}, {405, 870}, {915, 870}, {1425, 870}}};

} // namespace

// Cells are numbered from 1 here, so a count of N fills cells 1 to N. cellCount has to match the
// number of positions listed: the rest of the array is zero-filled, and a larger count would put
// cells at 0, 0.
const HowManyTypedDesign& LinedTypedDesign() {
    static const HowManyTypedDesign design{.screenName = &Toolkit::kHowManyTypedLined,
                                           .section = 3,
                                           .randomPlacement = false,
                                           .window = {.caption = "かずいくつドリル（せいれつ）",
                                                      .fixedBorder = true,
                                                      .background = Toolkit::kPaleGreen,
                                                      .width = 9840,
                                                      .height = 7005},
                                           .panel = Toolkit::kPaleYellow,
                                           .firstCell = 1,
                                           .cellCount = 10,
                                           .cells = {{{1710, 1995},
                                                      {3285, 1995},
                                                      {4815, 1995},
                                                      {6345, 1995},
                                                      {7785, 1995},
                                                      {1710, 3465},
                                                      {3330, 3420},
                                                      {4860, 3465},
                                                      {6390, 3465},
                                                      {7785, 3465}}},
                                           .answerTop = 4830};
    return design;
}

// Twenty cells numbered from 0, of which 1 to 19 can take a picture. Like the lined design it is a
// static, since the screen keeps only a reference.
const HowManyTypedDesign& RandomTypedDesign() {
    static const HowManyTypedDesign design{
        .screenName = &Toolkit::kHowManyTypedRandom,
        .section = 4,
        .randomPlacement = true,
        .window = {.caption = "Form1",
                   .fixedBorder = false,
                   .background = std::nullopt,
                   .width = 10560,
                   .height = 9285,
                   .readAs = "かずいくつドリル（らんだむ）"},
        .panel = Toolkit::kPaleCyan,
        .firstCell = 0,
        .cellCount = 20,
        .cells = {{{1800, 1710}, {3240, 1755}, {4725, 1755}, {6075, 1755}, {7560, 1755},
                   {1800, 3105}, {3240, 3150}, {4680, 3150}, {6165, 3150}, {7650, 3150},
                   {1845, 4500}, {3240, 4545}, {4725, 4545}, {6210, 4545}, {7695, 4545},
                   {1800, 5805}, {3240, 5850}, {4725, 5850}, {6255, 5895}, {7785, 5895}}},
        .answerTop = 7200};
    return design;
}

HowManyTyped::HowManyTyped(const HowManyTypedDesign& design)
    : Toolkit::Screen(*design.screenName), design_(design) {
    ShapeWindow(*this, design.window);
    Build();
}

// The most pictures a question can hold. The last candidate's index serves as the count in the
// random design because the candidates start at 1: cells 1 to 19 are 19 places. The lined design
// can fill all of its 10 cells.
int HowManyTyped::MaxCount() const {
    return design_.randomPlacement ? kRandomCandidateLast : design_.cellCount;
}

// The heading and the number column are placed from the first cell, so they move with the grid:
// its top of 1995 in the lined design puts the heading at 1035, and 1710 in the random one puts it
// at 750.
void HowManyTyped::Build() {
    const int gridTop = design_.cells[0].top;
    Toolkit::NewLabel(this, QStringLiteral("Label1"), QStringLiteral("ぜんぶでいくつ？"),
                      Toolkit::ProportionalGothic(18), Toolkit::Bgr(Toolkit::kBlue),
                      {.twips = {design_.cells[0].left, gridTop - 960, 6000, 600}});
    questionNumber_ = Toolkit::NewLabel(
        this, QStringLiteral("label_num"), QStringLiteral("10"), Toolkit::ProportionalGothic(36),
        Toolkit::Bgr(Toolkit::kBlack), {.twips = {150, gridTop, 1350, kCellSize}});
    questionNumber_->setAlignment(Qt::AlignCenter);
    questionNumber_->setAccessibleDescription(QStringLiteral("もんだいばんごう"));
    // Shares the column of the question number. Starting 200 higher and being 400 taller, it has
    // the same centre, so the mark falls right over the number.
    wrongMark_ = Toolkit::NewLabel(this, QStringLiteral("Label_chk"), QString(),
                                   Toolkit::ProportionalGothic(60), Toolkit::Bgr(Toolkit::kRed),
                                   {.twips = {150, gridTop - 200, 1350, kCellSize + 400}});
    wrongMark_->setAlignment(Qt::AlignCenter);
    wrongMark_->setAccessibleDescription(QStringLiteral("まちがいのしるし"));
    BuildGrid();
    BuildAnswerRow();
}

void HowManyTyped::BuildGrid() {
    // Limits the work to the cells the design really has; the array itself has room for more.
    const std::span<const TwipsPoint> at(design_.cells.data(),
                                         static_cast<std::size_t>(design_.cellCount));
    auto* panel =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    panel->SetFill(Toolkit::Bgr(design_.panel));
    Toolkit::Place(panel, Around(at, kCellSize, 135));
    // The vector needs its full size before NewPictures, which fills one entry for each position.
    cells_.resize(at.size());
    NewPictures(cells_, this, "Image2", design_.firstCell, at);
}

void HowManyTyped::BuildAnswerRow() {
    const int top = design_.answerTop;
    // kHeap is measured from the top of the answer row, so a copy is moved down by it: in the
    // lined design the first fruit goes from 450 to 4830 + 450 = 5280.
    std::array<TwipsPoint, kPaletteMembers> heap = kHeap;
    for (TwipsPoint& at : heap) {
        at.top += top;
    }
    // Members 0 to 4 the fruit, member 5 the blank.
    palette_ = NewPalette(this, "Image1", kFruit, kBlank, heap, kPaletteSize);
    answer_ = new Toolkit::TextBox(this, QStringLiteral("Text_ans"));
    answer_->setAccessibleName(QStringLiteral("こたえ"));
    answer_->setAlignment(Qt::AlignCenter);
    answer_->setFont(Toolkit::ProportionalGothic(48));
    Toolkit::SetBackColor(answer_, Qt::white);
    Toolkit::SetForeColor(answer_, Toolkit::Bgr(Toolkit::kDarkGrey));
    Toolkit::Place(answer_, 3150, top, 2250, 1110);
    // OnKeyPress takes the key by value, so the box receives it as it was typed.
    answer_->onKeyPress = [this](int& keyAscii) { OnKeyPress(keyAscii); };
    Toolkit::NewLabel(this, QStringLiteral("Label3"), QStringLiteral("こ"),
                      Toolkit::ProportionalGothic(28), Toolkit::Bgr(Toolkit::kBlue),
                      {.twips = {5475, top + 330, 750, 750}});
    score_ = Toolkit::NewLabel(this, QStringLiteral("Label_tokuten"), QStringLiteral("100"),
                               Toolkit::ProportionalGothic(48), Toolkit::Bgr(Toolkit::kRed),
                               {.twips = {6225, top, 1800, 1110}});
    score_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    score_->setAccessibleDescription(QStringLiteral("とくてん"));
    points_ = Toolkit::NewLabel(this, QStringLiteral("Label_ten"), QString(),
                                Toolkit::ProportionalGothic(24), Toolkit::Bgr(Toolkit::kRed),
                                {.twips = {8100, top + 375, 1200, 600}});
    back_ = new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("Command1"));
    back_->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleBlue));
    back_->setFont(Toolkit::ProportionalGothic(18));
    // Measured from the right edge, so that in either window width 2250 - 1950 = 300 twips stay
    // free beside the button.
    Toolkit::Place(back_, design_.window.width - 2250, top + 1275, 1950, 660);
    connect(back_, &QPushButton::clicked, this, [this] { GoBack(); });
}

// Turns a cell number into a position: in the lined design cell 1 is entry 0. A number outside the
// grid makes at() throw; one below firstCell wraps to a huge size_t and is caught the same way.
Toolkit::ImageBox* HowManyTyped::Cell(int index) const {
    return cells_.at(static_cast<std::size_t>(index - design_.firstCell));
}

void HowManyTyped::FormLoad() {
    // Module1's shared state: the typed drills keep their score as set 1 of the arithmetic
    // drills do; the line is written from the title taken here all the same.
    gradeTitle_ = Module1::CountDrillTitle(design_.section);
    Module1::CurrentSet = 1;
    Module1::SetTitles[1] = gradeTitle_;
    // The score stays blank during the drill; Finish fills it in.
    score_->clear();
    score_->setAccessibleName({});
    points_->clear();
    ShowQuestionNumber(1);
    progress_ = Module1::DrillProgress();
    // Full marks to begin with, matching a progress that has no wrong answers yet.
    Module1::LastScore = 100;
    SetUpQuestion();
}

// Lets the child type at once, without clicking the box, each time the screen becomes active.
void HowManyTyped::FormActivate() {
    answer_->setFocus();
}

void HowManyTyped::SetUpQuestion() {
    // MaxCount is handed over as the limit because each copy needs a cell of its own.
    const Module1::CountRange range = Module1::ReadCountRange(design_.section, MaxCount());
    targetCount_ = static_cast<std::int16_t>(Module1::RandomBetween(range.min, range.max));
    // Draws among the five fruit only, since member 5 is the blank. Clamping before the cast turns
    // a negative number into 0 instead of a huge index.
    const auto k = static_cast<std::size_t>(std::clamp(Module1::RandomBetween(0, 4), 0, 4));
    const Toolkit::Picture picture = palette_[k]->GetPicture();
    // The lined design ends at 1 + 10 - 1 = 10, the random one at 19.
    const int last =
        design_.randomPlacement ? kRandomCandidateLast : design_.firstCell + design_.cellCount - 1;
    for (int c = kCandidateFirst; c <= last; ++c) {
        Cell(c)->SetPicture(palette_[kBlank]->GetPicture());
    }
    // Lined: cells 1 to N. Random: N is at most the 19 candidates, so a free cell is always
    // found.
    PlaceCopies([this](int c) { return Cell(c); }, {design_.randomPlacement, kCandidateFirst, last},
                targetCount_, picture, *palette_[kBlank]);
    // Has to follow the placing, because it reads from each cell whether a picture is there.
    ShowDrawnCellsOnly();
    ShowQuestionNumber(QuestionNo());
    ShowWrongMark(false);
    answer_->clear();
}

// An empty cell draws nothing; hidden, a screen reader counts only the pictures the child sees,
// each by its name.
void HowManyTyped::ShowDrawnCellsOnly() {
    for (Toolkit::ImageBox* cell : cells_) {
        cell->setVisible(cell->GetPicture() != nullptr);
        cell->setAccessibleName(PictureName(cell->GetPicture()));
    }
}

// The number, the mark and the score are heard by what they are, not as a bare 3 or ×.
void HowManyTyped::ShowQuestionNumber(int number) {
    // 0 stands for no question: Finish passes it to empty the label and its spoken name.
    questionNumber_->setText(number > 0 ? QString::number(number) : QString());
    questionNumber_->setAccessibleName(number > 0 ? QStringLiteral("もんだい %1").arg(number)
                                                  : QString());
}

void HowManyTyped::ShowWrongMark(bool wrong) {
    wrongMark_->setText(wrong ? QStringLiteral("×") : QString());
    wrongMark_->setAccessibleName(wrong ? QStringLiteral("まちがい") : QString());
}

void HowManyTyped::OnKeyPress(int keyAscii) {
    // 13 is the Enter key. Other keys just edit the text, which is judged only when Enter comes.
    if (keyAscii != 13) {
        return;
    }
    // Called once for each Enter, as it is the only call in these handlers that can move progress_
    // on; a second one could count as another try.
    switch (progress_.Judge(answer_->text(), targetCount_)) {
    case Module1::Judgement::NotANumber:
    case Module1::Judgement::Finished: // the finished drill stays as it is
        answer_->clear();
        break;
    case Module1::Judgement::Wrong:
        // The mark stays up through further tries at the same question, until SetUpQuestion takes
        // it down.
        ShowWrongMark(true);
        answer_->clear();
        break;
    case Module1::Judgement::GaveUp:
        ShowWrongMark(true);
        QuestionDecided();
        break;
    case Module1::Judgement::Right:
        QuestionDecided();
        break;
    }
}

// 100 minus 2 per wrong answer of every decided question.
void HowManyTyped::QuestionDecided() {
    // Stored before the branch because Finish shows LastScore. Three wrong answers in all give 100
    // - 2 * 3 = 94.
    Module1::LastScore = progress_.Score();
    if (progress_.IsFinished()) {
        Finish();
    } else {
        SetUpQuestion();
    }
}

void HowManyTyped::Finish() {
    ShowQuestionNumber(0);
    answer_->clear();
    score_->setText(QString::number(Module1::LastScore));
    score_->setAccessibleName(QStringLiteral("とくてん ") + score_->text());
    points_->setText(QStringLiteral("てん"));
    // Moves the focus off the answer box, where typing no longer leads anywhere: a finished drill
    // only clears the text on Enter.
    back_->setFocus();
}

// Only a finished drill is logged; leaving halfway writes no line. The title is the one taken in
// FormLoad, so a change to the shared titles since then does not affect it.
void HowManyTyped::GoBack() {
    // Logged while the drill is still in sight, so that a lost line is told on the drill.
    if (progress_.IsFinished()) {
        Toolkit::TellIfGradeLost(Module1::LogScoreAs(gradeTitle_));
    }
    Toolkit::Show(Toolkit::kNumberMenu);
    Toolkit::Unload(ScreenName());
}

} // namespace Number
