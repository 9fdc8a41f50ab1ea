/*
 * Carries a drill from loading to leaving, with free functions around DrillRound, which holds the
 * problems being asked and whether they are the sheet or the missed ones. The chosen set and the
 * sheet are copied out of Module1's shared state, so a running round works on its own copies; the
 * score goes back there as LastScore. Judgements come from the caller and become marks, tallies,
 * answer records and a next step for the answer box. A finished sheet is logged by TakeMissed if a
 * missed round follows, otherwise by LeaveDrill.
 */
#include "arithmetic/drill_common.h"

#include "drill/numbers.h"
#include "drill/sheet.h"
#include "records/answer_record.h"
#include "records/drill_log.h"
#include "records/grade_record.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "settings/title_text.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <algorithm>

namespace Arithmetic {

namespace {
const QString kRightMark = QStringLiteral("○");
const QString kWrongMark = QStringLiteral("×");
constexpr char kRoleProperty[] = "sansuResultRole";
} // namespace

QString ProblemPart(int k, const QString& what) {
    return QStringLiteral("もんだい %1 の ").arg(k + 1) + what;
}

QString SpokenSign(std::int16_t kindCode) {
    const Module1::DrillKind* kind = Module1::FindDrillKind(kindCode);
    switch (kind != nullptr ? kind->result : Module1::KindResult::Sum) {
    case Module1::KindResult::Sum:
        return QStringLiteral("たす");
    case Module1::KindResult::Difference:
        return QStringLiteral("ひく");
    case Module1::KindResult::Product:
        return QStringLiteral("かける");
    }
    return {};
}

QString SpokenProblem(std::int16_t kindCode, const Module1::Problem& problem) {
    const Module1::DrillKind* kind = Module1::FindDrillKind(kindCode);
    if (kind != nullptr && kind->layout == Module1::KindLayout::Relation) {
        return QStringLiteral("%1 は %2 と いくつ").arg(problem.a).arg(problem.b);
    }
    return QStringLiteral("%1 %2 %3").arg(problem.a).arg(SpokenSign(kindCode)).arg(problem.b);
}

// The role is stored first because ShowResult reads it back; handing the label its own text gives
// it a spoken name at once.
void SetResultRole(QLabel* label, const QString& role) {
    label->setProperty(kRoleProperty, role);
    ShowResult(label, label->text());
}

void ShowResult(QLabel* label, const QString& text) {
    label->setText(text);
    // A label without a role keeps whatever accessible name it has. With the role せいかい, an empty
    // text is heard as the role alone and 95 as せいかい 95.
    const QString role = label->property(kRoleProperty).toString();
    if (!role.isEmpty()) {
        // A text that already starts with its role ("せいかい　95／100") is heard as it stands.
        QString name = role;
        if (!text.isEmpty()) {
            name = text.startsWith(role) ? text : role + QLatin1Char(' ') + text;
        }
        label->setAccessibleName(name);
    }
}

int DrillScalePercent() {
    return Module1::ScreenWidthPx == 800 ? 80 : 100;
}

void Arrange(QWidget* widget, const DesignBox& box, int percent) {
    Toolkit::Place(widget, box.left, box.top, box.width, box.height, percent);
    if (box.points > 0) {
        Toolkit::SetPointSize(widget, box.points, percent);
    }
}

namespace {

// Narrows the face of its box whenever the text, the size or the face changes.
class BoxFitter : public QObject {
public:
    // The box is the fitter's parent, so the fitter is deleted with it. Text changes arrive by
    // signal, font and size changes through eventFilter.
    explicit BoxFitter(QLineEdit* box) : QObject(box), box_(box) {
        connect(box, &QLineEdit::textChanged, this, &BoxFitter::Fit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Fit sets the font itself, which sends another FontChange; fitting_ keeps that from
        // running Fit inside itself.
        if (watched == box_ && !fitting_ &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::Resize)) {
            Fit();
        }
        return false;
    }

private:
    void Fit() {
        QFont font = box_->font();
        // Measuring starts from the unstretched face, so a box widens again when its text gets
        // shorter. A natural width of 60 in a room of 45 gives a stretch of 75; a text that fits
        // gets 100.
        font.setStretch(QFont::Unstretched);
        // The room the box leaves its text: its frame and the line edit's own margin of 2.
        const int frame =
            box_->hasFrame() ? box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const double room = box_->contentsRect().width() - 2.0 * (frame + 2) - 1.0;
        const double natural = QFontMetricsF(font).horizontalAdvance(box_->text());
        if (natural > room && room > 0) {
            // The fraction is cut off, so the stretch errs to the narrow side. It stops at 25,
            // where a text over four times as wide as its room still runs over.
            font.setStretch(std::max(25, static_cast<int>(100.0 * room / natural)));
        }
        if (font.stretch() != box_->font().stretch()) {
            fitting_ = true;
            box_->setFont(font);
            fitting_ = false;
        }
    }

    QLineEdit* box_;
    bool fitting_ = false;
};

} // namespace

void KeepNumberInSight(QLineEdit* box) {
    box->installEventFilter(new BoxFitter(box));
}

Toolkit::TextBox* NewNumberBox(QWidget* parent, const QString& name, const QFont& font,
                               Toolkit::BgrColor colour, bool locked) {
    auto* box = new Toolkit::TextBox(parent, name);
    KeepNumberInSight(box);
    box->setFont(font);
    box->setAlignment(Qt::AlignCenter);
    box->setTextMargins(0, 0, 0, 0);
    box->SetLocked(locked);
    Toolkit::SetForeColor(box, Toolkit::Bgr(colour));
    return box;
}

// Kind and title come from the same column, and the title loses its control characters before it
// is shown or logged. Column 0 gives kind 0.
ChosenSet TakeChosenSet() {
    return {CurrentKindCode(),
            Module1::WithoutControlCharacters(Module1::SetTitles[Module1::CurrentSetColumn()])};
}

DrillProblems SheetProblems() {
    DrillProblems problems;
    for (std::size_t k = 0; k < Module1::kProblemCount; ++k) {
        problems.push_back({Module1::OperandA[k], Module1::OperandB[k], Module1::Answers[k]});
    }
    return problems;
}

// progress counts by position, so it must belong to the same round as problems. If positions 2 and
// 6 were missed, they return as positions 0 and 1 of the new list.
DrillProblems MissedProblems(const DrillProblems& problems,
                             const Module1::DrillProgress& progress) {
    DrillProblems missed;
    for (std::size_t k = 0; k < problems.size(); ++k) {
        if (progress.MissCount(static_cast<int>(k)) > 0) {
            missed.push_back(problems[k]);
        }
    }
    return missed;
}

// Only a new sheet clears answersLost_, so a loss is still known after later rounds of missed
// problems.
void DrillRound::StartSheet() {
    problems_ = SheetProblems();
    missedAgain_ = false;
    answersLost_ = false;
}

bool DrillRound::Logged(const Module1::DrillProgress& progress) const {
    return progress.IsFinished() && !missedAgain_;
}

void DrillRound::End(const Module1::DrillProgress& progress, QLabel* score, QLabel* ten,
                     QWidget* back, QWidget* again) const {
    // Both branches put the focus on back, ShowScore doing it for the sheet. again follows the
    // misses of this round, so it vanishes after a round without wrong answers.
    if (missedAgain_) {
        back->setFocus();
    } else {
        ShowScore(progress, score, ten, back);
    }
    again->setVisible(!MissedProblems(problems_, progress).empty());
}

bool DrillRound::TakeMissed(const Module1::DrillProgress& progress, const ChosenSet& chosen) {
    // Nothing has changed yet when the call is refused. After a success progress still counts the
    // old round, and its positions no longer match problems_ until the caller starts it anew.
    DrillProblems missed = MissedProblems(problems_, progress);
    if (!progress.IsFinished() || missed.empty()) {
        return false;
    }
    // Only the step from sheet to missed round logs; later rounds find the flag set. The test must
    // therefore come before the flag changes below.
    if (!missedAgain_) {
        LogFinishedDrill(chosen);
    }
    problems_ = std::move(missed);
    missedAgain_ = true;
    return true;
}

void LoadSheetTexts(const SheetControls& c, std::span<const Module1::Problem> problems,
                    const ChosenSet& chosen) {
    // num sets the row count, so a, b, cal and equ must be at least as long, while ans may be
    // shorter. Four problems in ten rows fill rows 0 to 3 and clear the rest of an earlier round's
    // text.
    for (std::size_t k = 0; k < c.num.size(); ++k) {
        const bool asked = k < problems.size();
        c.num[k]->setText(asked ? QString::number(k + 1) : QString());
        c.a[k]->setText(asked ? QString::number(problems[k].a) : QString());
        c.b[k]->setText(asked ? QString::number(problems[k].b) : QString());
        c.cal[k]->setText(asked ? Module1::OperatorMark : QString());
        c.equ[k]->setText(asked ? Module1::EqualsMark : QString());
        if (k < c.ans.size()) {
            c.ans[k]->setAccessibleDescription(asked ? SpokenProblem(chosen.kind, problems[k])
                                                     : QString());
        }
    }
    c.title->setText(chosen.title);
    for (std::size_t k = 0; k < c.chk.size(); ++k) {
        ShowResult(c.chk[k], {});
        ShowResult(c.batu[k], {});
    }
    ShowResult(c.score, {});
    c.ten->clear();
}

void ShowRow(std::initializer_list<QWidget*> row, bool shown) {
    for (QWidget* control : row) {
        if (control != nullptr) {
            control->setVisible(shown);
        }
    }
}

bool KeepAnswer(const ChosenSet& chosen, const Module1::Problem& problem, const QString& text,
                Module1::Judgement judgement, Module1::AnswerTimer& timer) {
    // Other judgements return true because no answer was lost. The timer runs on, so the time
    // spent on a refused text counts towards the next judged answer.
    if (judgement != Module1::Judgement::Right && judgement != Module1::Judgement::Wrong &&
        judgement != Module1::Judgement::GaveUp) {
        return true;
    }
    // Wrong and GaveUp are both stored as not right. The timer is read before it restarts, and it
    // restarts even when the record failed.
    const bool kept = Module1::AppendAnswer(
        chosen.kind, problem.a, problem.b, Module1::AnswerNumber(text).value_or(0),
        judgement == Module1::Judgement::Right, timer.Seconds());
    timer.Restart();
    return kept;
}

Toolkit::CommandButton* NewAgainButton(QWidget* parent, Toolkit::BgrColor face) {
    auto* again = new Toolkit::CommandButton(
        parent, QString(kAgainCaption).replace(QLatin1Char(' '), QLatin1Char('\n')),
        QStringLiteral("Command2"));
    // Its size is set by the layout.
    again->setFont(Toolkit::ProportionalGothic(12, true));
    again->setAccessibleName(kAgainCaption);
    again->SetFaceColor(Toolkit::Bgr(face));
    again->hide();
    return again;
}

AfterEnter ShowJudgement(Module1::Judgement judgement, QLabel* mark, QLabel* tally) {
    // The caller acts on the answer box; only the labels change here. A text that is no number
    // costs no mark, and two misses before a right answer leave ×× in the tally beside the ○.
    switch (judgement) {
    case Module1::Judgement::NotANumber:
        return AfterEnter::EmptyAnswer;
    case Module1::Judgement::Right:
        ShowResult(mark, kRightMark);
        return AfterEnter::MoveOn;
    case Module1::Judgement::Wrong:
    case Module1::Judgement::GaveUp:
        ShowResult(mark, kWrongMark);
        ShowResult(tally, tally->text() + kWrongMark);
        // The fifth wrong answer closes the problem and keeps it in its box.
        return judgement == Module1::Judgement::GaveUp ? AfterEnter::MoveOn
                                                       : AfterEnter::EmptyAnswer;
    case Module1::Judgement::Finished:
        break;
    }
    return AfterEnter::Nothing;
}

void ShowScore(const Module1::DrillProgress& progress, QLabel* score, QLabel* ten, QWidget* back) {
    Module1::LastScore = progress.Score();
    ShowResult(score, QString::number(Module1::LastScore));
    ten->setText(QStringLiteral("てん"));
    back->setFocus();
}

QString MenuScreenOfKind(std::int16_t kindCode) {
    // A kind's name doubles as the name of its menu screen, so the two must stay equal.
    return Module1::KindName(kindCode);
}

QString CardScreenOfKind(std::int16_t kindCode) {
    const Module1::DrillKind* kind = Module1::FindDrillKind(kindCode);
    if (kind == nullptr) {
        return {};
    }
    return kind->layout == Module1::KindLayout::Relation ? Toolkit::kRelationCardScreen
                                                         : Toolkit::kCardScreen;
}

QString WorksheetScreenOfKind(std::int16_t kindCode) {
    const Module1::DrillKind* kind = Module1::FindDrillKind(kindCode);
    if (kind == nullptr) {
        return {};
    }
    return kind->layout == Module1::KindLayout::Relation ? Toolkit::kRelationWorksheetScreen
                                                         : Toolkit::kWorksheetScreen;
}

std::int16_t CurrentKindCode() {
    const std::size_t set = Module1::CurrentSetColumn();
    return set == 0 ? std::int16_t{0} : Module1::SetParams[Module1::kRowKind][set];
}

void LogFinishedDrill(const ChosenSet& chosen) {
    Toolkit::TellIfGradeLost(Module1::LogScoreAs(chosen.title));
}

void LeaveDrill(Toolkit::Screen* drill, bool finished, const ChosenSet& chosen, bool answersLost) {
    // Logged while the drill is still in sight, so that a lost line is told on the drill; once.
    const bool logged = !finished || Module1::LogScoreAs(chosen.title);
    // An unfinished drill skips the logging and counts as logged. A drill with answersLost set
    // gives false even if its line was written, so one notice covers both losses.
    Toolkit::TellIfGradeLost(logged && !answersLost);
    Toolkit::Show(MenuScreenOfKind(chosen.kind));
    Toolkit::Unload(drill->ScreenName());
}

} // namespace Arithmetic
