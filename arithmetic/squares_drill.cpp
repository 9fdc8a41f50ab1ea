/*
 * Runs a timed grid of calculations, one answer box for each crossing of a row number and a column
 * number. The controls are built once for the largest square; each load copies the current square,
 * shows as many boxes as it needs and resets the state. The first key starts the clock, Enter
 * walks the squares in reading order, and marks appear only when Finish judges them together.
 * startedMs_, endedMs_ and finished_ decide what keys, focus changes and the clock may still do.
 * Finish then sends the answers, the grade line and the best time to their records.
 */
#include "arithmetic/squares_drill.h"
#include "arithmetic/arithmetic_screens.h"

#include "drill/numbers.h"
#include "records/answer_record.h"
#include "records/drill_log.h"
#include "records/squares_best.h"
#include "settings/drill_kinds.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace Arithmetic {

namespace {

// The design, in twips: the square on the left within a span that holds eleven cells of a
// hundred-square (48 pixels each, 38 at 80 %), the clock and the results on the right.
constexpr int kClientWidth = 12660;
constexpr int kClientHeight = 8400;
constexpr int kGridLeft = 240;
constexpr int kGridTop = 240;
constexpr int kGridSpan = 7920;
// A smaller square gets larger cells, up to this.
constexpr int kLargestCell = 1080;
constexpr int kCellPointsPer720 = 18;

constexpr DesignBox kTitle{8520, 240, 3900, 600, 18};
constexpr DesignBox kSetTitle{8520, 840, 3900, 420, 11};
constexpr DesignBox kClock{8520, 1380, 3900, 1260, 44};
constexpr DesignBox kRight{8520, 2760, 3900, 660, 20};
constexpr DesignBox kBest{8520, 3480, 3900, 720, 22};
constexpr DesignBox kBestNote{8520, 4200, 3900, 660, 11};
constexpr DesignBox kHint{8520, 4980, 3900, 1080, 12};
constexpr DesignBox kDone{8520, 6420, 1860, 900, 16};
constexpr DesignBox kBack{10560, 6420, 1860, 900, 14};

constexpr Toolkit::BgrColor kBackground = Toolkit::kCream;
constexpr Toolkit::BgrColor kHeadFill = Toolkit::kPaleYellow;
constexpr Toolkit::BgrColor kCornerFill = Toolkit::kPaleOrange;
constexpr Toolkit::BgrColor kFocusFill = Toolkit::kLightSky;
// The tick only refreshes the display. The time itself is worked out from the clock in Seconds, so
// a late or skipped tick loses nothing.
constexpr int kTickMs = 200;

// The added one is the row or column of given numbers. Side 10 gives 7920 / 11 = 720 twips; side 5
// would give 1320 and is held at 1080.
int CellTwips(int side) {
    return std::min(kLargestCell, kGridSpan / (side + 1));
}

} // namespace

// One square: its answer, arrows that step to the neighbouring squares, and the mark painted
// over it once the square is over.
class SquareBox : public Toolkit::TextBox {
public:
    enum class Mark { None, Right, Wrong };

    SquareBox(QWidget* parent, const QString& name) : Toolkit::TextBox(parent, name) {}
    // The owner sets these three after construction. Each is tested before use, so an empty one
    // simply does nothing.
    std::function<void(int dRow, int dColumn)> onArrow;
    std::function<void()> onArrive;
    std::function<void()> onLeave;
    void SetMark(Mark mark) {
        mark_ = mark;
        update();
    }
    Mark GetMark() const { return mark_; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // With a modifier held the key goes to the line edit, so Shift and an arrow still select
        // text. Left and Right leave the square only from the edge of its text: in 12 with the
        // cursor between the digits they move the cursor. MoveTo selects the text with the cursor
        // at its end, so Right then moves on at once.
        if (onArrow && event->modifiers() == Qt::NoModifier) {
            switch (event->key()) {
            case Qt::Key_Up:
                onArrow(-1, 0);
                return;
            case Qt::Key_Down:
                onArrow(1, 0);
                return;
            case Qt::Key_Left:
                if (cursorPosition() == 0) {
                    onArrow(0, -1);
                    return;
                }
                break;
            case Qt::Key_Right:
                if (cursorPosition() == text().size()) {
                    onArrow(0, 1);
                    return;
                }
                break;
            default:
                break;
            }
        }
        Toolkit::TextBox::keyPressEvent(event);
    }

    // The square to type into stands out by its colour, as a child's finger on paper would.
    void focusInEvent(QFocusEvent* event) override {
        Toolkit::SetBackColor(this, Toolkit::Bgr(kFocusFill));
        Toolkit::TextBox::focusInEvent(event);
        if (onArrive) {
            onArrive();
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        // The same white as BuildControls gives the squares; changing one without the other would
        // leave visited squares in a different colour.
        Toolkit::SetBackColor(this, Toolkit::Bgr(Toolkit::kWhite));
        Toolkit::TextBox::focusOutEvent(event);
        if (onLeave) {
            onLeave();
        }
    }

    void paintEvent(QPaintEvent* event) override {
        // The text is painted first so that the mark lies over it. The pen grows with the square,
        // 2 pixels at a height of 48 and 4 at 72, and the inset of 4 keeps the stroke inside the
        // box.
        Toolkit::TextBox::paintEvent(event);
        if (mark_ == Mark::None) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Toolkit::Bgr(Toolkit::kRed), std::max(2, height() / 18)));
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (mark_ == Mark::Right) {
            painter.drawEllipse(r);
        } else {
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomLeft());
        }
    }

private:
    Mark mark_ = Mark::None;
};

SquaresDrill::SquaresDrill() : Toolkit::Screen(Toolkit::kSquaresScreen) {
    setWindowTitle(QStringLiteral("百ます計算"));
    SetClientSizeTwips(kClientWidth, kClientHeight);
    SetBackgroundBgr(kBackground);
    BuildControls();
    // ArrangeControls reads the side from square_, so it must be set first. FormLoad replaces the
    // whole square later and arranges again only if side or scale differ.
    square_.side = Module1::kMostSquareSide;
    // Arranged ahead for a hundred-square at the scale it is likely opened at.
    ArrangeControls(DrillScalePercent());
}

// Closing the window moves the focus out of a square while the drill is already half destroyed;
// the squares must not call back into it then.
SquaresDrill::~SquaresDrill() {
    for (SquareBox* box : boxes_) {
        box->onArrive = nullptr;
        box->onLeave = nullptr;
    }
}

// Creates every box and label the largest square can use. Smaller squares hide the surplus, so no
// control is created or deleted at load, and an index k stays tied to the same box and its
// callbacks.
void SquaresDrill::BuildControls() {
    // The squares first: Tab walks them in reading order, then the two buttons.
    for (int k = 0; k < kMostSquares; ++k) {
        auto* box = new SquareBox(this, Toolkit::IndexedName("Text_ans", k));
        box->setFont(Toolkit::FixedGothic(kCellPointsPer720));
        box->setAlignment(Qt::AlignCenter);
        box->setTextMargins(0, 0, 0, 0);
        box->setMaxLength(6);
        KeepNumberInSight(box);
        box->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
        Toolkit::SetBackColor(box, Toolkit::Bgr(Toolkit::kWhite));
        // The key code is passed by reference, so SquareKey can take Enter for itself by setting
        // it to 0.
        box->onKeyPress = [this, k](int& keyAscii) { SquareKey(k, keyAscii); };
        box->onArrow = [this, k](int dRow, int dColumn) { Arrow(k, dRow, dColumn); };
        box->onArrive = [this] { answerTimer_.Restart(); };
        box->onLeave = [this, k] { TakeAnswerTime(k); };
        boxes_[static_cast<std::size_t>(k)] = box;
    }
    done_ = new Toolkit::CommandButton(this, QStringLiteral("できた！"),
                                       QStringLiteral("Command_done"));
    done_->setFont(Toolkit::ProportionalGothic(kDone.points, true));
    done_->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleGreen));
    done_->setAccessibleName(QStringLiteral("できた"));
    connect(done_, &QPushButton::clicked, this, [this] {
        if (IsStarted() && !finished_) {
            Finish();
        }
    });
    back_ = new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("Command1"));
    back_->setFont(Toolkit::ProportionalGothic(kBack.points));
    back_->SetFaceColor(Toolkit::Bgr(Toolkit::kLightGrey));
    back_->setAccessibleName(QStringLiteral("もどる"));
    connect(back_, &QPushButton::clicked, this, [this] {
        // Leaving writes no record of its own: a square given up before Finish leaves no grade
        // line and no best time. The kind comes from the square on show, which may be the fallback
        // addition.
        Toolkit::Show(MenuScreenOfKind(square_.kindCode));
        Toolkit::Unload(ScreenName());
    });
    // Neighbours are linked in pairs, so there is one link fewer than squares. Tab passes over the
    // squares hidden for a smaller side.
    for (int k = 0; k + 1 < kMostSquares; ++k) {
        setTabOrder(boxes_[static_cast<std::size_t>(k)], boxes_[static_cast<std::size_t>(k) + 1]);
    }
    setTabOrder(boxes_.back(), done_);
    setTabOrder(done_, back_);

    const auto head = [this](const QString& name, Toolkit::BgrColor fill) {
        QLabel* label =
            Toolkit::NewLabel(this, name, {}, Toolkit::FixedGothic(kCellPointsPer720, true),
                              Toolkit::Bgr(Toolkit::kDarkBlue), {.alignment = Qt::AlignCenter});
        Toolkit::SetBackColor(label, Toolkit::Bgr(fill));
        label->setFrameShape(QFrame::Box);
        return label;
    };
    for (int i = 0; i < Module1::kMostSquareSide; ++i) {
        const auto u = static_cast<std::size_t>(i);
        downLabels_[u] = head(Toolkit::IndexedName("Label_down", i), kHeadFill);
        acrossLabels_[u] = head(Toolkit::IndexedName("Label_across", i), kHeadFill);
    }
    sign_ = head(QStringLiteral("Label_cal"), kCornerFill);
    Toolkit::SetForeColor(sign_, Toolkit::Bgr(Toolkit::kOrange));

    const auto text = [this](const char* name, const DesignBox& box, bool bold, QColor colour,
                             Qt::Alignment alignment = Qt::AlignCenter) {
        QLabel* label = Toolkit::NewLabel(this, QString::fromLatin1(name), {},
                                          Toolkit::ProportionalGothic(box.points, bold), colour,
                                          {.alignment = alignment});
        return label;
    };
    titleLabel_ = text("Label1", kTitle, true, Toolkit::Bgr(Toolkit::kDarkBlue),
                       Qt::AlignLeft | Qt::AlignVCenter);
    setLabel_ = text("Label2", kSetTitle, false, Toolkit::Bgr(Toolkit::kNavy),
                     Qt::AlignLeft | Qt::AlignVCenter);
    clock_ = text("Label_time", kClock, true, Toolkit::Bgr(Toolkit::kBlack));
    SetResultRole(clock_, QStringLiteral("じかん"));
    rightLabel_ = text("Label_right", kRight, true, Toolkit::Bgr(Toolkit::kRed));
    SetResultRole(rightLabel_, QStringLiteral("せいかい"));
    best_ = text("Label_best", kBest, true, Toolkit::Bgr(Toolkit::kBlue));
    // The texts shown here begin with the role themselves, so ShowResult does not speak it twice.
    SetResultRole(best_, QStringLiteral("じこベスト"));
    bestNote_ = text("Label_bestnote", kBestNote, false, Toolkit::Bgr(Toolkit::kNavy));
    bestNote_->setWordWrap(true);
    hint_ =
        text("Label3", kHint, false, Toolkit::Bgr(Toolkit::kBlack), Qt::AlignLeft | Qt::AlignTop);
    hint_->setWordWrap(true);
    // Broken by phrase, so that narrow room never leaves a word alone on the last line.
    hint_->setText(
        QStringLiteral("すうじを いれて エンター。\nとけいは\nさいしょの キーから うごくよ。"));

    ticker_ = new QTimer(this);
    ticker_->setInterval(kTickMs);
    connect(ticker_, &QTimer::timeout, this, &SquaresDrill::UpdateClock);
}

void SquaresDrill::ArrangeControls(int percent) {
    arrangedPercent_ = percent;
    arrangedSide_ = square_.side;
    SetLayoutPercent(percent);
    // The grid, header row and column included, is centred in its span. Side 10 fills it: 11 cells
    // of 720, left 240, 18 points. Side 5 has 6 cells of 1080, or 6480 twips, so half of the
    // remaining 1440 moves left to 960, and the type is 27 points.
    const int side = square_.side;
    const int cell = CellTwips(side);
    const int left = kGridLeft + (kGridSpan - (side + 1) * cell) / 2;
    const int top = kGridTop + (kGridSpan - (side + 1) * cell) / 2;
    const int points = cell * kCellPointsPer720 / 720;
    const auto at = [&](int row, int column) {
        return DesignBox{left + (column + 1) * cell, top + (row + 1) * cell, cell, cell, points};
    };
    Arrange(sign_, at(-1, -1), percent);
    for (int i = 0; i < Module1::kMostSquareSide; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const bool used = i < side;
        downLabels_[u]->setVisible(used);
        acrossLabels_[u]->setVisible(used);
        if (used) {
            Arrange(downLabels_[u], at(i, -1), percent);
            Arrange(acrossLabels_[u], at(-1, i), percent);
        }
    }
    // Squares are numbered in reading order for the current side, so the same box changes place
    // with it: k 7 is row 0, column 7 at side 10, but row 1, column 2 at side 5.
    for (int k = 0; k < kMostSquares; ++k) {
        SquareBox* box = boxes_[static_cast<std::size_t>(k)];
        const bool used = k < side * side;
        box->setVisible(used);
        if (used) {
            Arrange(box, at(k / side, k % side), percent);
        }
    }
    for (const auto& [label, box] : {std::pair<QWidget*, DesignBox>{titleLabel_, kTitle},
                                     {setLabel_, kSetTitle},
                                     {clock_, kClock},
                                     {rightLabel_, kRight},
                                     {best_, kBest},
                                     {bestNote_, kBestNote},
                                     {hint_, kHint},
                                     {done_, kDone},
                                     {back_, kBack}}) {
        Arrange(label, box, percent);
    }
}

void SquaresDrill::FormLoad() {
    chosen_ = TakeChosenSet();
    // A copy, so that choosing another square in a menu cannot change the one being answered.
    square_ = Module1::CurrentSquare;
    size_ = Module1::FindSquareSize(square_.side);
    const Module1::DrillKind* kind = Module1::FindDrillKind(square_.kindCode);
    if (size_ == nullptr || kind == nullptr) {
        // Opened without a square from a menu: an empty hundred-square of addition.
        square_ = {};
        square_.kindCode = Module1::kKindAddition;
        square_.side = Module1::kMostSquareSide;
        // The grid goes by square_.side, the title and the best time by size_. The first table
        // entry must therefore be the size with the side set just above.
        size_ = &Module1::kSquareSizes[0];
        kind = Module1::FindDrillKind(square_.kindCode);
    }
    title_ = Module1::SquaresTitle(*size_, *kind);
    if (arrangedPercent_ != DrillScalePercent() || arrangedSide_ != square_.side) {
        ArrangeControls(DrillScalePercent());
    }
    LoadSquare();
}

void SquaresDrill::LoadSquare() {
    const int side = square_.side;
    // The kind is used without a null test here and in Finish; FormLoad has already replaced an
    // unknown one by addition.
    sign_->setText(Module1::FindDrillKind(square_.kindCode)->operatorMark.toString());
    sign_->setAccessibleName(SpokenSign(square_.kindCode));
    for (int i = 0; i < side; ++i) {
        const auto u = static_cast<std::size_t>(i);
        downLabels_[u]->setText(QString::number(square_.down[u]));
        downLabels_[u]->setAccessibleName(
            QStringLiteral("%1ぎょうめの かず %2").arg(i + 1).arg(square_.down[u]));
        acrossLabels_[u]->setText(QString::number(square_.across[u]));
        acrossLabels_[u]->setAccessibleName(
            QStringLiteral("%1れつめの かず %2").arg(i + 1).arg(square_.across[u]));
    }
    const QString sign = SpokenSign(square_.kindCode);
    for (int k = 0; k < square_.Cells(); ++k) {
        SquareBox* box = boxes_[static_cast<std::size_t>(k)];
        const int r = k / side;
        const int c = k % side;
        box->clear();
        box->SetLocked(false);
        box->SetMark(SquareBox::Mark::None);
        box->setAccessibleName(QStringLiteral("%1ぎょう %2れつ、%3 %4 %5")
                                   .arg(r + 1)
                                   .arg(c + 1)
                                   .arg(square_.down[static_cast<std::size_t>(r)])
                                   .arg(sign)
                                   .arg(square_.across[static_cast<std::size_t>(c)]));
        box->setAccessibleDescription(QStringLiteral("こたえ"));
    }
    judged_.fill(false);
    answerSeconds_.fill(0.0);
    // startedMs_ stays -1 until the first key, so the time spent looking at the square beforehand
    // is not counted. Until then the clock shows zero and the done button is off.
    startedMs_ = -1;
    endedMs_ = -1;
    finished_ = false;
    right_ = 0;
    titleLabel_->setText(title_);
    setLabel_->setText(chosen_.title);
    ShowResult(clock_, Module1::ClockText(0));
    ShowResult(rightLabel_, {});
    const std::optional<int> best =
        Module1::SquaresBest(*Module1::FindDrillKind(square_.kindCode), *size_);
    ShowResult(best_,
               best ? QStringLiteral("じこベスト　") + Module1::ClockText(*best) : QString());
    // ShowBest may have turned the label red for the square before.
    Toolkit::SetForeColor(best_, Toolkit::Bgr(Toolkit::kBlue));
    bestNote_->clear();
    hint_->setVisible(true);
    done_->setEnabled(false);
}

void SquaresDrill::FormActivate() {
    // A finished square keeps the focus where it is, since its boxes are locked.
    if (!finished_) {
        MoveTo(0);
    }
}

int SquaresDrill::Seconds() const {
    if (!IsStarted()) {
        return 0;
    }
    // After the end the time is frozen at endedMs_, so the clock, the grade line and the best time
    // get the same figure. Parts of a second are dropped: 61999 ms count as 61.
    const qint64 end = finished_ ? endedMs_ : Module1::AnswerClockMs();
    return static_cast<int>(
        std::clamp<qint64>((end - startedMs_) / 1000, 0, Module1::kMaxSquaresSeconds));
}

void SquaresDrill::UpdateClock() {
    ShowResult(clock_, Module1::ClockText(Seconds()));
}

// Every key typed into a square reaches it; Enter judges it and moves on.
void SquaresDrill::SquareKey(int k, int& keyAscii) {
    if (finished_) {
        return; // the locked box refuses it
    }
    // Any key that reaches this point starts the clock, even Enter in an empty square. The answer
    // timer restarts too, because it has been running since the square received the focus and
    // would otherwise include the wait.
    if (!IsStarted()) {
        startedMs_ = Module1::AnswerClockMs();
        answerTimer_.Restart();
        ticker_->start();
        done_->setEnabled(true);
    }
    if (keyAscii != Toolkit::kKeyAsciiEnter) {
        return;
    }
    keyAscii = 0;
    SquareBox* box = boxes_[static_cast<std::size_t>(k)];
    // A text that is no number is emptied, as in every drill; an empty square is passed by.
    if (!box->text().trimmed().isEmpty() && !Module1::AnswerNumber(box->text())) {
        box->clear();
        return;
    }
    // This judgement is provisional and shows nothing. The child may come back and change the
    // square, so Finish judges it again.
    Judge(k);
    if (k + 1 < square_.Cells()) {
        MoveTo(k + 1);
        return;
    }
    // At the last square: on to the first one left empty, or the end.
    for (int e = 0; e < square_.Cells(); ++e) {
        if (boxes_[static_cast<std::size_t>(e)]->text().trimmed().isEmpty()) {
            MoveTo(e);
            return;
        }
    }
    Finish();
}

void SquaresDrill::Judge(int k) {
    const std::optional<double> number =
        Module1::AnswerNumber(boxes_[static_cast<std::size_t>(k)]->text());
    // An empty square or a text that is no number counts as wrong.
    judged_[static_cast<std::size_t>(k)] =
        number && *number == square_.Answer(k / square_.side, k % square_.side);
}

void SquaresDrill::MoveTo(int k) {
    SquareBox* box = boxes_[static_cast<std::size_t>(k)];
    // Moving the focus makes the old square store its time and the new one restart the timer.
    // Selecting the text afterwards lets the next digit replace an earlier answer.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void SquaresDrill::Arrow(int k, int dRow, int dColumn) {
    const int side = square_.side;
    // Row and column are held separately, so an arrow at the edge stays there instead of wrapping:
    // Right from k 9 at side 10 stays on 9, where k + 1 would have jumped to the next row.
    const int r = std::clamp(k / side + dRow, 0, side - 1);
    const int c = std::clamp(k % side + dColumn, 0, side - 1);
    MoveTo(r * side + c);
}

// A square's answer took the time from arriving at it to leaving it changed.
void SquaresDrill::TakeAnswerTime(int k) {
    SquareBox* box = boxes_[static_cast<std::size_t>(k)];
    // Only a changed square takes a new time, and the flag is cleared below, so walking through it
    // again keeps the old one. A second change overwrites the time with that of the latest visit.
    // After the end, the focus moving to the back button must not alter anything.
    if (!IsStarted() || finished_ || !box->isModified()) {
        return;
    }
    answerSeconds_[static_cast<std::size_t>(k)] = answerTimer_.Seconds();
    box->setModified(false);
}

void SquaresDrill::Finish() {
    // When Enter ends the drill the focus is still in a square, and its onLeave would come only
    // after finished_ is set and be ignored. Its time is therefore taken here first.
    for (int k = 0; k < square_.Cells(); ++k) {
        if (boxes_[static_cast<std::size_t>(k)]->hasFocus()) {
            TakeAnswerTime(k);
        }
    }
    // The end time must be in place before finished_ is set, because Seconds then reads it instead
    // of the running clock.
    endedMs_ = Module1::AnswerClockMs();
    finished_ = true;
    ticker_->stop();
    right_ = 0;
    for (int k = 0; k < square_.Cells(); ++k) {
        Judge(k);
        const bool right = judged_[static_cast<std::size_t>(k)];
        right_ += right ? 1 : 0;
        SquareBox* box = boxes_[static_cast<std::size_t>(k)];
        box->SetLocked(true);
        box->SetMark(right ? SquareBox::Mark::Right : SquareBox::Mark::Wrong);
        box->setAccessibleDescription(
            right ? QStringLiteral("まる")
                  : QStringLiteral("ばつ、こたえは %1")
                        .arg(square_.Answer(k / square_.side, k % square_.side)));
    }
    // Needs the judgements from the loop above, which it stores along with the answers.
    KeepAnswers();
    const int seconds = Seconds();
    ShowResult(clock_, Module1::ClockText(seconds));
    ShowResult(rightLabel_, QStringLiteral("せいかい　%1／%2").arg(right_).arg(square_.Cells()));
    hint_->setVisible(false);
    done_->setEnabled(false);
    back_->setFocus();
    Toolkit::TellIfGradeLost(Module1::LogSquaresAs(title_, right_, seconds));
    ShowBest(Module1::KeepSquaresBest(*Module1::FindDrillKind(square_.kindCode), *size_, right_,
                                      seconds));
}

// Every square that holds a number goes to the answer record, judged as it was marked.
void SquaresDrill::KeepAnswers() {
    for (int k = 0; k < square_.Cells(); ++k) {
        const auto u = static_cast<std::size_t>(k);
        const std::optional<double> given = Module1::AnswerNumber(boxes_[u]->text());
        // Blank squares are marked wrong but not recorded: with 3 of 100 left blank, 97 answers
        // are sent.
        if (!given) {
            continue;
        }
        const auto r = static_cast<std::size_t>(k / square_.side);
        const auto c = static_cast<std::size_t>(k % square_.side);
        Module1::AppendAnswer(square_.kindCode, square_.down[r], square_.across[c], *given,
                              judged_[u], answerSeconds_[u]);
    }
}

void SquaresDrill::ShowBest(const Module1::BestOutcome& outcome) {
    const QString before =
        outcome.before ? QStringLiteral("じこベスト　") + Module1::ClockText(*outcome.before)
                       : QString();
    QString note;
    if (outcome.beaten || outcome.first) {
        ShowResult(best_, QStringLiteral("じこベスト！"));
        Toolkit::SetForeColor(best_, Toolkit::Bgr(Toolkit::kRed));
        note = outcome.beaten ? QStringLiteral("まえの ") + before
                              : QStringLiteral("はじめての きろく");
    } else {
        ShowResult(best_, before);
        // Too many mistakes are explained before the time is mentioned, since a faster time alone
        // would not have counted.
        if (!Module1::CountsForBest(right_, *size_)) {
            note = QStringLiteral("まちがいが すくないと、\nじこベストに なるよ");
        } else if (outcome.before) {
            // The extra second leads to just under the old best: after 95 seconds against 90 the
            // note says 6, and 89 would beat it. An equal time gives 1.
            note =
                QStringLiteral("じこベストまで あと %1びょう").arg(Seconds() - *outcome.before + 1);
        }
    }
    if (outcome.lost) {
        note += QStringLiteral("（じこベストを きろく できませんでした）");
    }
    bestNote_->setText(note);
}

void RegisterSquaresScreen() {
    // Each call of the factory builds a complete new screen, already arranged for a hundred-square
    // by its constructor.
    Toolkit::RegisterScreen(Toolkit::kSquaresScreen, [] { return new SquaresDrill(); });
    // A child who finished a square most likely starts another.
    Toolkit::BuildAheadAfterUnload(Toolkit::kSquaresScreen);
}

} // namespace Arithmetic
