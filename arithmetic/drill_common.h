#pragma once
// What the card and worksheet drills share beyond the core's answer rule: the layout scale and
// design boxes, labels that keep their text in sight, loading the sheet, showing a judgement and
// the score, the screens of each kind, and leaving a drill.

#include "drill/answer_rule.h"
#include "drill/sheet.h"
#include "records/answer_record.h"
#include "toolkit/colours.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace Toolkit {
class CommandButton;
class Screen;
class TextBox;
} // namespace Toolkit

namespace Arithmetic {

// A control's design place in twips with its font size in points, before scaling; points 0
// means the control has no font size of its own, width 0 that the layout has no such control.
struct DesignBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int points = 0;
    constexpr bool Present() const { return width > 0; }
    constexpr DesignBox Moved(int dx, int dy) const {
        return {left + dx, top + dy, width, height, points};
    }
};

// 80 on a screen exactly 800 pixels wide, 100 on any other.
int DrillScalePercent();

// Places and sizes a control, and scales its font size keeping its face, at percent of the
// design box (integer part, as PercentOf).
void Arrange(QWidget* widget, const DesignBox& box, int percent);

// A drill's number box: centred text in the face and colour (0x00BBGGRR) given, optionally
// locked; a text too wide for it (a typed "100") is drawn narrower, so that every digit stays
// in sight at the box's design size instead of scrolling out.
// A text too wide for the box is drawn narrower instead of scrolling out of sight.
void KeepNumberInSight(QLineEdit* box);

Toolkit::TextBox* NewNumberBox(QWidget* parent, const QString& name, const QFont& font,
                               Toolkit::BgrColor colour, bool locked);

// "もんだい 3 の こたえ": what a control of problem index k (0 to 9) is, for a screen reader.
QString ProblemPart(int k, const QString& what);

// What a screen reader says for the sign between the two numbers (たす, ひく, かける), and for a
// whole problem: "4 たす 5", or for a relation "5 は 3 と いくつ".
QString SpokenSign(std::int16_t kindCode);
QString SpokenProblem(std::int16_t kindCode, const Module1::Problem& problem);

// A label that shows a result (a mark, a tally, a score) is heard by what it is and what it
// shows: its accessible name is role followed by the text shown, kept so by ShowResult.
void SetResultRole(QLabel* label, const QString& role);
void ShowResult(QLabel* label, const QString& text);

// The controls of the ten problems that loading fills, and the labels it empties.
struct SheetControls {
    std::span<QLabel*const> num, cal, equ, chk, batu;
    std::span<Toolkit::TextBox*const> a, b;
    QLabel* title = nullptr;
    QLabel* score = nullptr;
    QLabel* ten = nullptr;
    std::span<Toolkit::TextBox* const> ans; // each described by its problem
};

// What a drill takes from its menu when it loads: the kind it goes back to and the title it
// shows and logs, so that nothing another screen sets later changes either.
struct ChosenSet {
    std::int16_t kind = 0;
    QString title;
};
ChosenSet TakeChosenSet();

// The problems a drill asks: the ten of the sheet, or those missed in the drill before.
using DrillProblems = std::vector<Module1::Problem>;
DrillProblems SheetProblems();
// The problems that had a wrong answer, in their order.
DrillProblems MissedProblems(const DrillProblems& problems, const Module1::DrillProgress& progress);

// What a card or worksheet screen asks: the sheet when it loads, then, as often as the child
// asks, the problems missed in the round before. Only the sheet is a drill of the grade record.
class DrillRound {
public:
    void StartSheet();
    const DrillProblems& Problems() const { return problems_; }
    bool MissedAgain() const { return missedAgain_; }
    // Whether leaving now writes the drill's grade line.
    bool Logged(const Module1::DrillProgress& progress) const;
    // The round is over: the score (a round of missed problems has none and keeps LastScore),
    // the focus on back, and again shown when there were wrong answers.
    void End(const Module1::DrillProgress& progress, QLabel* score, QLabel* ten, QWidget* back,
             QWidget* again) const;
    // The missed problems become the round, the sheet logged first as もどる would log it;
    // false (and nothing changed) when the round is not over or nothing was missed.
    bool TakeMissed(const Module1::DrillProgress& progress, const ChosenSet& chosen);
    // Whether an answer of the screen's rounds did not reach the answer record.
    void Kept(bool kept) { answersLost_ = answersLost_ || !kept; }
    bool AnswersLost() const { return answersLost_; }

private:
    DrillProblems problems_;
    bool missedAgain_ = false;
    bool answersLost_ = false;
};

// Fills the rows of the problems (the rows past them are emptied), the title from the chosen
// set, and empties the marks, tallies and score, in this order.
void LoadSheetTexts(const SheetControls& controls, std::span<const Module1::Problem> problems,
                    const ChosenSet& chosen);

// Shows or hides the controls of one problem's row; a null control is skipped.
void ShowRow(std::initializer_list<QWidget*> row, bool shown);

// An answer that was judged goes to the answer record with the seconds the timer counted, and
// the timer starts again for the next answer. Texts that are no number are no answer. False when
// an answer did not reach the record.
bool KeepAnswer(const ChosenSet& chosen, const Module1::Problem& problem, const QString& text,
                Module1::Judgement judgement, Module1::AnswerTimer& timer);

// 「まちがえた もんだいを もういちど」: hidden until a drill ends with wrong answers. Its caption
// takes three lines, broken at its spaces, to fit beside もどる; a screen reader hears it whole.
inline const QString kAgainCaption = QStringLiteral("まちがえた もんだいを もういちど");
Toolkit::CommandButton* NewAgainButton(QWidget* parent, Toolkit::BgrColor face);

// What the screen does with its answer box after Enter.
enum class AfterEnter { Nothing, EmptyAnswer, MoveOn };

// Shows a judgement of problem k on its mark and tally: "○" for a right answer, "×" and one
// more "×" in the tally for a wrong one.
AfterEnter ShowJudgement(Module1::Judgement judgement, QLabel* mark, QLabel* tally);

// The drill is over: LastScore, the score and "てん" on screen, the focus on the back button.
void ShowScore(const Module1::DrillProgress& progress, QLabel* score, QLabel* ten, QWidget* back);

// The menu, card and worksheet screen of a kind code (1 to 4); empty for any other code.
QString MenuScreenOfKind(std::int16_t kindCode);
QString CardScreenOfKind(std::int16_t kindCode);
QString WorksheetScreenOfKind(std::int16_t kindCode);

// The kind code of the chosen set (row 0 of SetParams for CurrentSet).
std::int16_t CurrentKindCode();

// Appends the score line of a finished drill, telling the child when it was lost.
void LogFinishedDrill(const ChosenSet& chosen);

// Back to the menu of the drill's kind: appends the score line when the drill was finished
// (telling the child when it was lost), shows the menu and unloads the drill screen. The missed
// problems asked again are never finished in this sense: they write no grade line. Answers
// that did not reach the answer record are told as a lost line is.
void LeaveDrill(Toolkit::Screen* drill, bool finished, const ChosenSet& chosen,
                bool answersLost = false);

} // namespace Arithmetic
