/*
 * Edits the class list in a fixed grid of number and name boxes, of which the first count_ are
 * shown. Between loading and saving, the boxes themselves hold the list: adding, moving and
 * removing read it with Entries, change that vector and put it back through ShowEntries. current_
 * is the zero-based line the buttons act on, -1 for none, and follows the keyboard focus. FormLoad
 * has to run before Save, because it opens file_, whose stamp and copy Save relies on. Save checks
 * the list, asks file_ whether it may write, writes, and only then updates the copy.
 */
#include "editors/class_list_editor.h"

#include "editors/editor_records.h"
#include "settings/ini_file.h"
#include "settings/reload.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/heading.h"
#include "toolkit/message_box.h"

#include <QEvent>
#include <algorithm>

namespace Editors {

namespace {

constexpr int kLinesPerColumn = 15;
constexpr int kColumnLeft = 240;
// A column takes 1200 + 2520 = 3720 up to the end of the name, which leaves 180 before the next.
// The third starts at 240 + 2 * 3900 = 8040 and ends at 11760, inside kClientWidth.
constexpr int kColumnStride = 3900;
constexpr int kHeadTop = 780;
constexpr int kFirstLineTop = 1140;
constexpr int kLinePitch = 390;
constexpr int kBoxHeight = 360;
// Within a column: the line number, the attendance number and the name.
constexpr int kLineLabelLeft = 0, kLineLabelWidth = 420;
constexpr int kNumberLeft = 480, kNumberWidth = 660;
constexpr int kNameLeft = 1200, kNameWidth = 2520;
// The fifteenth line starts at 1140 + 14 * 390 = 6600 and its boxes end at 6960, just above the
// buttons.
constexpr int kButtonsTop = 7080;

struct ButtonPlace {
    const char* name;
    QStringView caption;
    QRect twips;
};
// The position in this array chooses the action in BuildButtons: 0 adds, 1 moves up, 2 moves down,
// anything else removes. Reordering the entries means changing the switch there as well.
constexpr std::array<ButtonPlace, 4> kLineButtons{{
    {"ついか", u"ついか", {240, kButtonsTop, 1320, 540}},
    {"うえへ", u"うえへ", {1680, kButtonsTop, 1320, 540}},
    {"したへ", u"したへ", {3120, kButtonsTop, 1320, 540}},
    {"けす", u"けす", {4560, kButtonsTop, 1320, 540}},
}};
constexpr QRect kSaveButton{7440, kButtonsTop, 2040, 540};
constexpr QRect kReturnButton{9720, kButtonsTop, 2040, 540};

struct Note {
    QStringView text;
    QRect twips;
    Toolkit::BgrColor colour;
};
constexpr std::array<Note, 3> kNotes{{
    {u"出席番号（1～99）と名前（10文字まで）を書きます。［ついか］で行をふやし、"
     u"［うえへ］［したへ］で順番をかえ、［けす］で行をけします。",
     {240, 7740, 11520, 600},
     Toolkit::kBlack},
    {u"せいせきは出席番号ごとに seiseki フォルダに記録されます。番号をかえると、"
     u"べつのファイルになります。",
     {240, 8370, 11520, 300},
     Toolkit::kRed},
    {u"名簿が空のときは、名前をえらばずに練習します。", {240, 8700, 11520, 300}, Toolkit::kRed},
}};
constexpr int kClientWidth = 12000;
constexpr int kClientHeight = 9120;

// Slots fill a column from top to bottom before the next one begins. Slot 17 is in column 17 / 15
// = 1, at 240 + 3900 = 4140, and in row 17 % 15 = 2, at 1140 + 2 * 390 = 1920.
int ColumnLeft(int slot) {
    return kColumnLeft + (slot / kLinesPerColumn) * kColumnStride;
}
int LineTop(int slot) {
    return kFirstLineTop + (slot % kLinesPerColumn) * kLinePitch;
}

// Gives only the reason; Save adds the line through LineErrorText. None yields an empty text, and
// Save does not ask for it in that case.
QString ProblemText(const Module1::ClassListCheck& check) {
    using P = Module1::ClassListProblem;
    switch (check.problem) {
    case P::None:
        break;
    case P::NoNumber:
        return QStringLiteral("出席番号がありません。");
    case P::BadNumber:
        return QStringLiteral("出席番号は 1 から 99 までの数字にしてください。");
    case P::SameNumber:
        return QStringLiteral("出席番号が %1行目と同じです。").arg(check.earlierLine);
    case P::NoName:
        return QStringLiteral("名前がありません。");
    case P::SameName:
        return QStringLiteral("名前が %1行目と同じです。").arg(check.earlierLine);
    case P::NameTooLong:
        return QStringLiteral("名前が長すぎます。%1文字までにしてください。")
            .arg(Module1::kMaxNameLength);
    case P::Unstorable:
        return UnstorableCharacterMessage(check.character);
    case P::TooManyChildren:
        return QStringLiteral("名簿は %1人までです。").arg(Module1::kMaxClassSize);
    }
    return {};
}

// AddLine shows this alone, while FormLoad adds which lines a save would drop.
const QString kTooMany = QStringLiteral("名簿は %1人までです。").arg(Module1::kMaxClassSize);

} // namespace

ClassListEditor::ClassListEditor() : Toolkit::Screen(Toolkit::kClassListEditor) {
    setWindowTitle(QStringLiteral("名簿設定画面"));
    SetClientSizeTwips(kClientWidth, kClientHeight);
    Toolkit::AddTeacherHeading(this, QStringLiteral("名簿　設定画面"), QRect(240, 120, 6000, 540));
    // Created before the boxes, so that they are stacked above it. It stays hidden until
    // SetCurrent gets a line.
    currentMark_ =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    currentMark_->SetFill(Toolkit::Bgr(Toolkit::kPaleYellow));
    currentMark_->SetBorder(Toolkit::Bgr(Toolkit::kOrange), 1);
    currentMark_->hide();
    BuildLines();
    BuildButtons();
    for (const Note& note : kNotes) {
        Toolkit::NewLabel(this,
                          Toolkit::IndexedName("Label6", static_cast<int>(&note - kNotes.data())),
                          note.text.toString(), Toolkit::ProportionalGothic(10.5),
                          Toolkit::Bgr(note.colour), {.twips = note.twips, .wordWrap = true});
    }
}

void ClassListEditor::BuildLines() {
    const QFont font = Toolkit::ProportionalGothic(12);
    // Goes on while the first slot of the column is still within the class size, so a last column
    // that is only partly used gets its headings too.
    for (int column = 0; column * kLinesPerColumn < Module1::kMaxClassSize; ++column) {
        const int left = kColumnLeft + column * kColumnStride;
        Toolkit::NewLabel(
            this, Toolkit::IndexedName("Label3", column), QStringLiteral("出席番号"),
            Toolkit::ProportionalGothic(10), Qt::black,
            {.twips = {left + kLineLabelWidth, kHeadTop, kNameLeft - kLineLabelWidth, 330},
             .alignment = Qt::AlignCenter});
        Toolkit::NewLabel(
            this, Toolkit::IndexedName("Label4", column), QStringLiteral("名前"),
            Toolkit::ProportionalGothic(10.5), Qt::black,
            {.twips = {left + kNameLeft, kHeadTop, kNameWidth, 330}, .alignment = Qt::AlignCenter});
    }
    // Every slot gets its widgets once, here. Adding or removing a line later only shows, hides
    // and refills them, so the pointers in the arrays do not change.
    for (int slot = 0; slot < Module1::kMaxClassSize; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        const int left = ColumnLeft(slot);
        const int top = LineTop(slot);
        lineLabels_[i] =
            Toolkit::NewLabel(this, Toolkit::IndexedName("Label2", slot), QString::number(slot + 1),
                              Toolkit::ProportionalGothic(10.5), Toolkit::Bgr(Toolkit::kGrey),
                              {.twips = {left + kLineLabelLeft, top, kLineLabelWidth, kBoxHeight},
                               .alignment = Qt::AlignRight | Qt::AlignVCenter});
        auto* number = new Toolkit::TextBox(this, Toolkit::IndexedName("Text1", slot));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Typed without the input method, so that a number is never the full-width "３".
        number->setAttribute(Qt::WA_InputMethodEnabled, false);
        // This is a hint to input methods and does not keep other characters out, so the number is
        // still checked on saving.
        number->setInputMethodHints(Qt::ImhDigitsOnly);
        number->setAccessibleName(QStringLiteral("%1行目の 出席番号").arg(slot + 1));
        auto* name = new Toolkit::TextBox(this, Toolkit::IndexedName("Text2", slot));
        name->setAccessibleName(QStringLiteral("%1行目の 名前").arg(slot + 1));
        for (Toolkit::TextBox* box : {number, name}) {
            box->setFont(font);
            // Lets eventFilter see the focus arrive in either box and make its line the current
            // one.
            box->installEventFilter(this);
        }
        Toolkit::Place(number, left + kNumberLeft, top, kNumberWidth, kBoxHeight);
        Toolkit::Place(name, left + kNameLeft, top, kNameWidth, kBoxHeight);
        numbers_[i] = number;
        names_[i] = name;
    }
}

void ClassListEditor::BuildButtons() {
    for (std::size_t b = 0; b < kLineButtons.size(); ++b) {
        const ButtonPlace& place = kLineButtons[b];
        auto* button = new Toolkit::CommandButton(this, place.caption.toString(),
                                                  QString::fromUtf8(place.name));
        button->setFont(Toolkit::ProportionalGothic(12));
        button->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleBlue));
        Toolkit::Place(button, place.twips);
        // A click leaves the focus on the line it acts on; Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        // The index is captured by value because the loop variable is gone by the time of a click.
        // FollowFocus comes first, so that the action applies to the line whose box has the focus
        // even if no focus event was delivered.
        connect(button, &QPushButton::clicked, this, [this, b] {
            FollowFocus();
            switch (b) {
            case 0:
                AddLine();
                break;
            case 1:
                MoveLine(-1);
                break;
            case 2:
                MoveLine(1);
                break;
            default:
                RemoveLine();
                break;
            }
        });
        if (b == 0) {
            addButton_ = button;
        }
    }
    auto* save =
        new Toolkit::CommandButton(this, QStringLiteral("設定の保存"), QStringLiteral("Command3"));
    auto* back = new Toolkit::CommandButton(this, QStringLiteral("保存してもどる"),
                                            QStringLiteral("Command2"));
    for (Toolkit::CommandButton* button : {save, back}) {
        button->setFont(Toolkit::ProportionalGothic(12));
    }
    Toolkit::Place(save, kSaveButton);
    Toolkit::Place(back, kReturnButton);
    // Both buttons save. The flag only decides whether the screen closes afterwards and whether a
    // failure offers to leave without saving.
    connect(save, &QPushButton::clicked, this, [this] { Save(false); });
    connect(back, &QPushButton::clicked, this, [this] { Save(true); });
}

void ClassListEditor::FormLoad() {
    // What the file holds now, which another teacher may have changed since the start.
    Module1::LoadSettingsFile(read_, Module1::kClassListFile);
    // Open takes its working copy from read_, so read_ has to be loaded before this.
    file_.Open();
    std::vector<Module1::ClassListEntry> entries = Module1::ClassListEntriesOf(file_.Copy());
    if (static_cast<int>(entries.size()) > Module1::kMaxClassSize) {
        // Only a hand edit gets here; the teacher hears of it before a save drops those lines.
        ShowError(
            kTooMany +
            QStringLiteral("%1行目から後は、保存すると消えます。").arg(Module1::kMaxClassSize + 1));
        // count_ is used as an index limit for the widget arrays, so the list must be cut before
        // ShowEntries. The copy in file_ still holds the surplus lines until a save replaces them.
        entries.resize(Module1::kMaxClassSize);
    }
    ShowEntries(entries);
}

// Fills the boxes from the entries, and clears and hides the slots behind them, so no old text
// returns when a slot is used again. The caller must not pass more than kMaxClassSize entries.
void ClassListEditor::ShowEntries(const std::vector<Module1::ClassListEntry>& entries) {
    count_ = static_cast<int>(entries.size());
    for (int slot = 0; slot < Module1::kMaxClassSize; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        const bool used = slot < count_;
        numbers_[i]->setText(used ? entries[i].number : QString());
        names_[i]->setText(used ? entries[i].name : QString());
        for (QWidget* w : {static_cast<QWidget*>(numbers_[i]), static_cast<QWidget*>(names_[i]),
                           static_cast<QWidget*>(lineLabels_[i])}) {
            w->setVisible(used);
        }
    }
    // Keeps the current line within the new list: with current_ 5 and three entries left it
    // becomes 2, and with -1 and a list that is not empty it becomes 0.
    SetCurrent(count_ > 0 ? std::clamp(current_, 0, count_ - 1) : -1);
}

// Returns the text just as typed, neither trimmed nor checked. The vector is a copy, so changes to
// it appear only after ShowEntries.
std::vector<Module1::ClassListEntry> ClassListEditor::Entries() const {
    std::vector<Module1::ClassListEntry> entries;
    for (int slot = 0; slot < count_; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        entries.push_back({numbers_[i]->text(), names_[i]->text()});
    }
    return entries;
}

// The line counts from 1. Zero, negative numbers and lines past count_ give nullptr, even though
// hidden boxes exist for the unused slots.
Toolkit::TextBox* ClassListEditor::NumberBox(int line) const {
    return line >= 1 && line <= count_ ? numbers_[static_cast<std::size_t>(line - 1)] : nullptr;
}

Toolkit::TextBox* ClassListEditor::NameBox(int line) const {
    return line >= 1 && line <= count_ ? names_[static_cast<std::size_t>(line - 1)] : nullptr;
}

void ClassListEditor::SetCurrent(int slot) {
    current_ = slot;
    currentMark_->setVisible(slot >= 0);
    if (slot >= 0) {
        // The mark sticks out by 60 at the sides and 15 above and below. Its height of 360 + 30 =
        // 390 equals the line pitch, so it does not reach into the mark area of the next line.
        Toolkit::Place(currentMark_, ColumnLeft(slot) - 60, LineTop(slot) - 15,
                       kNameLeft + kNameWidth + 120, kBoxHeight + 30);
        // Puts the mark behind its siblings, as it would otherwise be able to cover the boxes it
        // surrounds.
        currentMark_->lower();
    }
}

// Sets the current line itself and does not wait for the focus event, which may not come. A slot
// of -1 only hides the mark.
void ClassListEditor::FocusLine(int slot, bool name) {
    SetCurrent(slot);
    if (slot >= 0) {
        (name ? names_ : numbers_)[static_cast<std::size_t>(slot)]->setFocus(Qt::OtherFocusReason);
    }
}

// The line whose box has the focus; the focus events that also say so arrive only while the
// window is active.
void ClassListEditor::FollowFocus() {
    for (int slot = 0; slot < count_; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        // focusWidget() also answers while the window is inactive. If a button was reached by Tab,
        // no box matches and the current line stays as it was.
        if (focusWidget() == numbers_[i] || focusWidget() == names_[i]) {
            SetCurrent(slot);
        }
    }
}

// Only watches: the event is passed on to the base class in each case, so the boxes still receive
// their focus.
bool ClassListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int slot = 0; slot < count_; ++slot) {
            const std::size_t i = static_cast<std::size_t>(slot);
            if (watched == numbers_[i] || watched == names_[i]) {
                SetCurrent(slot);
            }
        }
    }
    return Toolkit::Screen::eventFilter(watched, event);
}

void ClassListEditor::AddLine() {
    if (count_ >= Module1::kMaxClassSize) {
        ShowError(kTooMany);
        return;
    }
    // The next number after the largest one already given, while there is one.
    int largest = 0;
    for (const Module1::ClassListEntry& entry : Entries()) {
        bool ok = false;
        const int n = entry.number.trimmed().toInt(&ok);
        // Text that is not a number is skipped. With "3", "x" and "12" the largest is 12 and the
        // new line gets 13; an empty list starts at 1. Once the largest number allowed is in use,
        // the new number stays blank for the teacher to fill in.
        largest = ok ? std::max(largest, n) : largest;
    }
    std::vector<Module1::ClassListEntry> entries = Entries();
    entries.push_back({largest < Module1::kMaxAttendanceNumber && largest >= 0
                           ? QString::number(largest + 1)
                           : QString(),
                       QString()});
    ShowEntries(entries);
    // ShowEntries has already raised count_, so count_ - 1 is the new line.
    FocusLine(count_ - 1, true);
}

void ClassListEditor::MoveLine(int by) {
    const int to = current_ + by;
    // Moving the first line up or the last one down does nothing, nor does a click with no current
    // line.
    if (current_ < 0 || to < 0 || to >= count_) {
        return;
    }
    // Remembers which box to return to. Focus anywhere but in the number box, on a button for
    // example, counts as the name.
    const bool onName = focusWidget() != numbers_[static_cast<std::size_t>(current_)];
    std::vector<Module1::ClassListEntry> entries = Entries();
    std::swap(entries[static_cast<std::size_t>(current_)], entries[static_cast<std::size_t>(to)]);
    ShowEntries(entries);
    // The focus goes along with the child: moving slot 4 up swaps it with slot 3 and makes 3
    // current, so repeated clicks carry the same child further.
    FocusLine(to, onName);
}

void ClassListEditor::RemoveLine() {
    if (current_ < 0 || current_ >= count_) {
        return;
    }
    std::vector<Module1::ClassListEntry> entries = Entries();
    entries.erase(entries.begin() + current_);
    ShowEntries(entries);
    // ShowEntries has already adjusted current_. Removing slot 1 of five leaves 1 current, now the
    // next child; removing slot 4 makes it 3; removing the only line gives -1 and no focus.
    FocusLine(std::min(current_, count_ - 1), true);
}

// The result tells whether the list was written, not whether the screen closed: leaving without
// saving also returns false.
bool ClassListEditor::Save(bool returning) {
    const std::vector<Module1::ClassListEntry> entries = Entries();
    const Module1::ClassListCheck check = Module1::CheckClassList(entries);
    if (check.problem != Module1::ClassListProblem::None) {
        ShowError(LineErrorText(ProblemText(check), check.line));
        // check.line counts from 1, slots from 0. The three number problems put the focus in the
        // number box, the others in the name box.
        FocusLine(check.line - 1, check.problem != Module1::ClassListProblem::NoNumber &&
                                      check.problem != Module1::ClassListProblem::BadNumber &&
                                      check.problem != Module1::ClassListProblem::SameNumber);
        if (returning && AskLeaveWithoutSaving()) {
            Leave();
        }
        return false;
    }
    // Asked only once the list has passed its check. After a refusal the copy holds the newly read
    // file, and the screen stays open even when returning.
    if (!file_.MayWrite()) {
        // The teacher keeps the other list: it is on screen now, nothing was written.
        ShowEntries(Module1::ClassListEntriesOf(file_.Copy()));
        return false;
    }
    const Module1::SectionArray sections{Module1::ClassListSection(entries)};
    // WriteRecords gives back a value only on failure, so the block is entered when nothing could
    // be saved; the typed list stays on screen.
    if (const auto failed = WriteRecords(sections, 1, Module1::kClassListFile)) {
        ShowError(QStringLiteral("名簿を保存できませんでした。") +
                  WriteFailureMessage(*failed, Module1::kClassListFile));
        if (returning && AskLeaveWithoutSaving()) {
            Leave();
        }
        return false;
    }
    // The copy changes only after the write succeeded, so a failed write leaves it as it was. It
    // must change before Written, which passes the copy on to read_.
    Module1::PutClassListSection(file_.Copy(), sections.front());
    file_.Written();
    ShowEntries(Module1::ClassListEntriesOf(file_.Copy()));
    Toolkit::MsgBox(QStringLiteral("名簿にエラーはありませんでした。設定は保存されました。"),
                    Toolkit::MsgStyle::OkOnly, QStringLiteral("設定保存"));
    if (returning) {
        Leave();
    }
    return true;
}

// Unloads this screen before showing the menu. Callers should not use members afterwards; Save
// only returns.
void ClassListEditor::Leave() {
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kSettingsMenu);
}

} // namespace Editors
