/*
 * Lets a teacher edit the class list as rows of attendance number and name, and saves it together
 * with the moves of the children's records that the edits call for. The text boxes hold the
 * working data: an operation on lines takes it out with Entries(), changes the vector and puts it
 * back through ShowEntries(), which also refreshes count_ and current_. Each line carries the
 * child it came from in origins_, so a renumbered or renamed child can still be matched to their
 * records when saving. FormLoad() must fill the screen first, because it sets the unchanged_ and
 * unchangedMinutes_ baselines that decide whether leaving asks a question. Save() checks
 * everything before it writes, and refreshes the copy in file_ and the baselines only after the
 * write has succeeded.
 */
#include "editors/class_list_editor.h"

#include "editors/editor_records.h"
#include "records/grade_record.h"
#include "records/list_change.h"
#include "records/record_moves.h"
#include "settings/ini_file.h"
#include "settings/reload.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/heading.h"
#include "toolkit/message_box.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QShortcut>
#include <algorithm>

namespace Editors {

namespace {

// Positions here are in twips. The last of 15 lines starts at 1140 + 14 × 390 = 6600 and ends at
// 6960, just above the buttons at 7080, so more lines or a larger pitch need kButtonsTop moved
// too.
constexpr int kLinesPerColumn = 15;
constexpr int kColumnLeft = 240;
// A third column would start at 240 + 2 × 3900 = 8040 and its name boxes would end at 8040 + 1200
// + 2520 = 11760, inside the client width of 12000; a fourth would not fit.
constexpr int kColumnStride = 3900;
constexpr int kHeadTop = 780;
constexpr int kFirstLineTop = 1140;
constexpr int kLinePitch = 390;
constexpr int kBoxHeight = 360;
// Within a column: the line number, the attendance number and the name.
constexpr int kLineLabelLeft = 0, kLineLabelWidth = 420;
constexpr int kNumberLeft = 480, kNumberWidth = 660;
constexpr int kNameLeft = 1200, kNameWidth = 2520;
constexpr int kButtonsTop = 7080;

// The name becomes the widget's object name and is read as UTF-8; an ampersand in the caption
// marks the Alt key of the button.
struct ButtonPlace {
    const char* name;
    QStringView caption;
    QRect twips;
};
constexpr int kSecondRowTop = kButtonsTop + 660;
// The values index kLineButtons and the made array in BuildButtons(), so both lists must keep the
// same order.
enum LineButton { kAdd, kUp, kDown, kRemove, kPaste };
// ついか and けす carry keys of their own and come just before the lines in the Tab order.
constexpr std::array<ButtonPlace, 5> kLineButtons{{
    {"ついか", u"ついか(&A)", {240, kButtonsTop, 1320, 540}},
    {"うえへ", u"うえへ", {1680, kButtonsTop, 1320, 540}},
    {"したへ", u"したへ", {3120, kButtonsTop, 1320, 540}},
    {"けす", u"けす(&D)", {4560, kButtonsTop, 1320, 540}},
    {"はりつけ", u"はりつけ(&V)", {240, kSecondRowTop, 1800, 540}},
}};
constexpr QRect kSaveButton{7440, kButtonsTop, 2040, 540};
constexpr QRect kReturnButton{9720, kButtonsTop, 2040, 540};
constexpr QRect kLeaveButton{8760, kSecondRowTop, 3000, 540};
constexpr int kNotesTop = kSecondRowTop + 660;

struct Note {
    QStringView text;
    QRect twips;
    Toolkit::BgrColor colour;
};
// How long the program may stand idle before it forgets who is practising, on the last note's
// line.
constexpr QRect kForgetCaption{5280, kNotesTop + 960, 2100, 330};
// Starts 15 higher than the caption and is 30 taller, so the two share a centre line: 945 + 180
// and 960 + 165 are both 1125 below kNotesTop.
constexpr QRect kForgetBox{7440, kNotesTop + 945, 600, 360};
constexpr QRect kForgetUnit{8100, kNotesTop + 960, 3660, 330};

constexpr std::array<Note, 3> kNotes{{
    {u"出席番号（1～99）と名前（10文字まで）を書きます。名前で Enter をおすと、つぎの行へ"
     u"すすみます。［はりつけ］は、表計算やテキストの名簿（1行に出席番号と名前、"
     u"タブかコンマで区切る）をまとめて入れます。",
     {240, kNotesTop, 11520, 600},
     Toolkit::kBlack},
    {u"せいせきは子どもについていきます。保存すると、番号をかえた子は その番号へ、"
     u"けした子は seiseki/\u2060moto フォルダへ うつします。",
     {240, kNotesTop + 630, 11520, 300},
     Toolkit::kRed},
    {u"名簿が空のときは、名前をえらばずに練習します。",
     {240, kNotesTop + 960, 4920, 300},
     Toolkit::kRed},
}};
constexpr int kClientWidth = 12000;
// Follows from kButtonsTop through the second row and the notes: 7080 + 660 + 660 + 1380 = 9780.
constexpr int kClientHeight = kNotesTop + 1380;

// Slots count from 0 down each column and then on to the next. Slot 17 is in column 17 / 15 = 1,
// at 240 + 3900 = 4140, and LineTop() puts it in row 17 % 15 = 2, at 1140 + 780 = 1920.
int ColumnLeft(int slot) {
    return kColumnLeft + (slot / kLinesPerColumn) * kColumnStride;
}
int LineTop(int slot) {
    return kFirstLineTop + (slot % kLinesPerColumn) * kLinePitch;
}

// Gives only the reason; the callers add which line it concerns, since Save() counts lines of the
// list and PasteList() lines of the pasted text. No problem gives an empty string.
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

const QString kTooMany = QStringLiteral("名簿は %1人までです。").arg(Module1::kMaxClassSize);

// The teacher has to learn whether the list itself was saved: only the Unfinished text says that
// it was, and every other text says that it was not.
QString MoveFailureText(Module1::RecordMoveResult result) {
    switch (result) {
    case Module1::RecordMoveResult::Busy:
        return QStringLiteral("ほかの ところで せいせきを うつしています。すこし まってから、"
                              "もういちど 保存してください。名簿は 保存していません。");
    case Module1::RecordMoveResult::NotAllowed:
        return QStringLiteral("seiseki フォルダの せいせきを うつせません。フォルダの 権限を "
                              "たしかめてください。名簿は 保存していません。");
    case Module1::RecordMoveResult::Unfinished:
        return QStringLiteral("せいせきを うつす とちゅうで、つづけられなく なりました。"
                              "名簿は 保存しました。のこりは、つぎに だれかが 練習するときか、"
                              "この画面を ひらいたときに うつします。");
    default:
        return QStringLiteral("名簿を保存できませんでした。せいせきは うつしていません。");
    }
}

// Section names are compared without regard to case, so a settings section spelt with other
// capitals still counts as present.
bool HasSettings(const Module1::SectionArray& sections) {
    return std::any_of(sections.begin(), sections.end(), [](const Module1::IniSection& s) {
        return s.name.compare(Module1::kClassSettingsSection, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// BuildButtons() comes last because it threads the Tab order through the line boxes and
// forgetBox_, which the two calls before it create.
ClassListEditor::ClassListEditor() : Toolkit::Screen(Toolkit::kClassListEditor) {
    setWindowTitle(QStringLiteral("名簿設定画面"));
    SetClientSizeTwips(kClientWidth, kClientHeight);
    Toolkit::AddTeacherHeading(this, QStringLiteral("名簿　設定画面"), QRect(240, 120, 6000, 540));
    currentMark_ =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    currentMark_->SetFill(Toolkit::Bgr(Toolkit::kPaleYellow));
    currentMark_->SetBorder(Toolkit::Bgr(Toolkit::kOrange), 1);
    currentMark_->hide();
    BuildLines();
    BuildForgetting();
    BuildButtons();
    // The index for the label name is the distance of the note from the start of the array, which
    // is why the loop must take the notes by reference; a copy would have an unrelated address.
    for (const Note& note : kNotes) {
        Toolkit::NewLabel(this,
                          Toolkit::IndexedName("Label6", static_cast<int>(&note - kNotes.data())),
                          note.text.toString(), Toolkit::ProportionalGothic(10.5),
                          Toolkit::Bgr(note.colour), {.twips = note.twips, .wordWrap = true});
    }
}

// Creates the boxes for the largest class once. Later changes to the list never create or delete a
// box; ShowEntries() fills and shows as many as are needed.
void ClassListEditor::BuildLines() {
    const QFont font = Toolkit::ProportionalGothic(12);
    // Runs while a column's first slot is still within the class size, so a part-filled last
    // column gets headings too: 40 lines would give columns starting at slots 0, 15 and 30.
    for (int column = 0; column * kLinesPerColumn < Module1::kMaxClassSize; ++column) {
        const int left = kColumnLeft + column * kColumnStride;
        // The heading is wider than the box below it but centred over it: it runs from 420 to 1200
        // and the box from 480 to 1140, both with their middle at 810.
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
        number->setInputMethodHints(Qt::ImhDigitsOnly);
        number->setAccessibleName(QStringLiteral("%1行目の 出席番号").arg(slot + 1));
        auto* name = new Toolkit::TextBox(this, Toolkit::IndexedName("Text2", slot));
        name->setAccessibleName(QStringLiteral("%1行目の 名前").arg(slot + 1));
        for (Toolkit::TextBox* box : {number, name}) {
            box->setFont(font);
            // Brings the focus events of the box to eventFilter(), which keeps the current line in
            // step with a mouse click or the Tab key.
            box->installEventFilter(this);
            const bool isName = box == name;
            // The slot is captured by value and stays right for the life of the box, because
            // moving a line moves its contents between boxes and not the boxes themselves.
            box->onKeyPress = [this, slot, isName](int& key) {
                if (key == Toolkit::kKeyAsciiEnter) {
                    key = 0;
                    EnterPressed(slot, isName);
                }
            };
        }
        // Shown as the file will keep it while it is typed: a blank becomes the ideographic
        // space, "〜" becomes "～".
        connect(name, &QLineEdit::textEdited, this, [name](const QString& text) {
            const QString stored = Module1::StoredCharacters(text);
            if (stored != text) {
                // setText() puts the cursor at the end, so its place is kept and restored;
                // otherwise typing in the middle of a name would jump to the end after a replaced
                // character. setText() does not emit textEdited, so this handler does not call
                // itself.
                const int cursor = name->cursorPosition();
                name->setText(stored);
                name->setCursorPosition(cursor);
            }
        });
        Toolkit::Place(number, left + kNumberLeft, top, kNumberWidth, kBoxHeight);
        Toolkit::Place(name, left + kNameLeft, top, kNameWidth, kBoxHeight);
        numbers_[i] = number;
        names_[i] = name;
    }
}

void ClassListEditor::BuildButtons() {
    std::array<Toolkit::CommandButton*, kLineButtons.size()> made{};
    for (std::size_t b = 0; b < kLineButtons.size(); ++b) {
        const ButtonPlace& place = kLineButtons[b];
        auto* button = new Toolkit::CommandButton(this, place.caption.toString(),
                                                  QString::fromUtf8(place.name));
        button->setFont(Toolkit::ProportionalGothic(12));
        button->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleBlue));
        Toolkit::Place(button, place.twips);
        // A click leaves the focus on the line it acts on; Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, [this, b] {
            // Settles the current line before the action uses it. When the button itself has the
            // focus, no box matches and the line last used stays current.
            FollowFocus();
            switch (static_cast<LineButton>(b)) {
            case kAdd:
                AddLine();
                break;
            case kUp:
                MoveLine(-1);
                break;
            case kDown:
                MoveLine(1);
                break;
            case kRemove:
                RemoveLine();
                break;
            case kPaste:
                PasteList();
                break;
            }
        });
        made[b] = button;
    }
    // Kept for FormLoad(), which gives this button the focus when the list is empty and there is
    // no line to go to.
    addButton_ = made[kAdd];
    auto* save =
        new Toolkit::CommandButton(this, QStringLiteral("設定の保存"), QStringLiteral("Command3"));
    auto* back = new Toolkit::CommandButton(this, QStringLiteral("保存してもどる"),
                                            QStringLiteral("Command2"));
    auto* leave = new Toolkit::CommandButton(this, QStringLiteral("保存しないでもどる"),
                                             QStringLiteral("Command4"));
    for (Toolkit::CommandButton* button : {save, back, leave}) {
        button->setFont(Toolkit::ProportionalGothic(12));
    }
    Toolkit::Place(save, kSaveButton);
    Toolkit::Place(back, kReturnButton);
    Toolkit::Place(leave, kLeaveButton);
    connect(save, &QPushButton::clicked, this, [this] { Save(false); });
    connect(back, &QPushButton::clicked, this, [this] { Save(true); });
    connect(leave, &QPushButton::clicked, this, &ClassListEditor::LeaveWithoutSaving);
    // Escape takes the same way out as the leave button, including the question about unsaved
    // changes.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &ClassListEditor::LeaveWithoutSaving);

    // ついか and けす, the lines, the other line buttons, then saving and leaving.
    QWidget* previous = made[kAdd];
    // Links each widget behind the one chained before it, so the order of the calls below is the
    // Tab order. Previous is captured by reference and has to outlive the lambda's use.
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(made[kRemove]);
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        chain(numbers_[i]);
        chain(names_[i]);
    }
    for (const LineButton b : {kUp, kDown, kPaste}) {
        chain(made[b]);
    }
    chain(forgetBox_);
    chain(save);
    chain(back);
    chain(leave);
}

void ClassListEditor::BuildForgetting() {
    Toolkit::NewLabel(this, QStringLiteral("Label7"), QStringLiteral("名前を わすれるまで"),
                      Toolkit::ProportionalGothic(10.5), Qt::black,
                      {.twips = kForgetCaption, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    forgetBox_ = new Toolkit::TextBox(this, QStringLiteral("Text3"));
    forgetBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forgetBox_->setAttribute(Qt::WA_InputMethodEnabled, false);
    forgetBox_->setInputMethodHints(Qt::ImhDigitsOnly);
    forgetBox_->setFont(Toolkit::ProportionalGothic(12));
    forgetBox_->setAccessibleName(QStringLiteral("名前を わすれるまでの 分"));
    const QString about =
        QStringLiteral("だれも さわらないまま この時間が たつと、えらんだ 名前を わすれます");
    forgetBox_->setAccessibleDescription(about);
    forgetBox_->setToolTip(about);
    Toolkit::Place(forgetBox_, kForgetBox);
    Toolkit::NewLabel(this, QStringLiteral("Label8"), QStringLiteral("分（0 で わすれない）"),
                      Toolkit::ProportionalGothic(10.5), Qt::black,
                      {.twips = kForgetUnit, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
}

// Reads the list and the minutes into the screen and takes the baselines for HasChanges(). The
// unfinished move is dealt with before the file is loaded, because completing it can change the
// list as well.
void ClassListEditor::FormLoad() {
    // A move of the records that a kill cut short is finished first, list and all.
    Module1::RecordsWritable(Module1::AppDir, 2000);
    // What the file holds now, which another teacher may have changed since the start.
    Module1::LoadSettingsFile(read_, Module1::kClassListFile);
    file_.Open();
    std::vector<Module1::ClassListEntry> entries = Module1::ClassListEntriesOf(file_.Copy());
    if (static_cast<int>(entries.size()) > Module1::kMaxClassSize) {
        // Only a hand edit gets here; the teacher hears of it before a save drops those lines.
        ShowError(
            kTooMany +
            QStringLiteral("%1行目から後は、保存すると消えます。").arg(Module1::kMaxClassSize + 1));
        // ShowEntries() has boxes for kMaxClassSize lines only, so the rest must go before it is
        // called.
        entries.resize(Module1::kMaxClassSize);
    }
    ShowEntries(entries);
    // Taken back from the boxes and not from the file, so that the comparison is like with like.
    // Lines cut off above are therefore no change of the teacher's, and leaving at once asks
    // nothing.
    unchanged_ = Entries();
    if (count_ > 0) {
        FocusLine(0, true);
    } else {
        addButton_->setFocus(Qt::OtherFocusReason);
    }
    forgetBox_->setText(QString::number(Module1::ForgetMinutesOf(file_.Copy())));
    unchangedMinutes_ = forgetBox_->text();
}

// Makes the screen match the entries, and sets count_, on which the other methods rely. Unused
// boxes are emptied and hidden. It does not move the focus, so callers follow it with FocusLine()
// where that matters.
void ClassListEditor::ShowEntries(const std::vector<Module1::ClassListEntry>& entries) {
    count_ = static_cast<int>(entries.size());
    for (int slot = 0; slot < Module1::kMaxClassSize; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        const bool used = slot < count_;
        numbers_[i]->setText(used ? entries[i].number : QString());
        names_[i]->setText(used ? entries[i].name : QString());
        // The origin travels with the line, and a line no longer used loses it, so that the next
        // child written there does not inherit another child's records.
        origins_[i] = used ? entries[i].origin : Module1::ClassMember{};
        for (QWidget* w : {static_cast<QWidget*>(numbers_[i]), static_cast<QWidget*>(names_[i]),
                           static_cast<QWidget*>(lineLabels_[i])}) {
            w->setVisible(used);
        }
    }
    // Keeps the current line within the new count: with slot 4 current and four lines left, it
    // becomes slot 3. The empty list is handled apart because clamp needs a lower bound no greater
    // than the upper one.
    SetCurrent(count_ > 0 ? std::clamp(current_, 0, count_ - 1) : -1);
}

// The reverse of ShowEntries(). The texts are returned just as typed, neither trimmed nor checked,
// so callers have to expect blanks and non-numbers.
std::vector<Module1::ClassListEntry> ClassListEditor::Entries() const {
    std::vector<Module1::ClassListEntry> entries;
    for (int slot = 0; slot < count_; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        entries.push_back({numbers_[i]->text(), names_[i]->text(), origins_[i]});
    }
    return entries;
}

Toolkit::TextBox* ClassListEditor::NumberBox(int line) const {
    return line >= 1 && line <= count_ ? numbers_[static_cast<std::size_t>(line - 1)] : nullptr;
}

Toolkit::TextBox* ClassListEditor::NameBox(int line) const {
    return line >= 1 && line <= count_ ? names_[static_cast<std::size_t>(line - 1)] : nullptr;
}

// Takes a slot in use, or -1 for no line, which hides the mark.
void ClassListEditor::SetCurrent(int slot) {
    current_ = slot;
    currentMark_->setVisible(slot >= 0);
    if (slot >= 0) {
        // The mark is 1200 + 2520 + 120 = 3840 wide and 390 high. That height equals the line
        // pitch and the width stays under the column stride, so it does not reach into a
        // neighbouring line or column.
        Toolkit::Place(currentMark_, ColumnLeft(slot) - 60, LineTop(slot) - 15,
                       kNameLeft + kNameWidth + 120, kBoxHeight + 30);
        // Puts the mark behind the boxes and the line number, which its fill would otherwise
        // cover.
        currentMark_->lower();
    }
}

// Sets the current line itself and does not wait for the focus event, which may not come while the
// window is inactive. A slot of -1 only clears the mark.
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
        if (focusWidget() == numbers_[i] || focusWidget() == names_[i]) {
            SetCurrent(slot);
        }
    }
}

bool ClassListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int slot = 0; slot < count_; ++slot) {
            const std::size_t i = static_cast<std::size_t>(slot);
            if (watched == numbers_[i] || watched == names_[i]) {
                SetCurrent(slot);
            }
        }
    }
    // The event is only observed here; the base class still decides whether it goes on to the box.
    return Toolkit::Screen::eventFilter(watched, event);
}

// Appends a line without an origin, which makes it a new child, and puts the cursor in its name
// box because the number is usually filled in already.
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
        // Text that is not a number is passed over, and gaps are not filled: 1, 2, x and 7 lead to
        // 8. An empty list starts at 1, and once the largest number has reached the limit the new
        // box stays blank.
        largest = ok ? std::max(largest, n) : largest;
    }
    std::vector<Module1::ClassListEntry> entries = Entries();
    entries.push_back({largest < Module1::kMaxAttendanceNumber && largest >= 0
                           ? QString::number(largest + 1)
                           : QString(),
                       QString()});
    ShowEntries(entries);
    FocusLine(count_ - 1, true);
}

// Swaps the current line with its neighbour, by being -1 for up and 1 for down. Nothing happens
// without a current line, or at the first and last line when there is no neighbour.
void ClassListEditor::MoveLine(int by) {
    const int to = current_ + by;
    if (current_ < 0 || to < 0 || to >= count_) {
        return;
    }
    // Read before the boxes are refilled, so the cursor stays in the same kind of box. With the
    // focus on a button it goes to the name.
    const bool onName = focusWidget() != numbers_[static_cast<std::size_t>(current_)];
    std::vector<Module1::ClassListEntry> entries = Entries();
    // Whole entries change places, origins included, so the records stay with the child and not
    // with the position.
    std::swap(entries[static_cast<std::size_t>(current_)], entries[static_cast<std::size_t>(to)]);
    ShowEntries(entries);
    FocusLine(to, onName);
}

// Only takes the line off the screen. What becomes of the child's records is worked out in Save(),
// where the child is in the saved list but in none of the rows.
void ClassListEditor::RemoveLine() {
    if (current_ < 0 || current_ >= count_) {
        return;
    }
    std::vector<Module1::ClassListEntry> entries = Entries();
    entries.erase(entries.begin() + current_);
    ShowEntries(entries);
    // ShowEntries() has already clamped current_, so this is the line that moved up, or the new
    // last one. With three lines and the last removed, slot 2 becomes 1; after the only line it is
    // -1 and the mark disappears.
    FocusLine(std::min(current_, count_ - 1), true);
}

// Enter in a name goes on to the next line's name, and on the last line to a new one; in a number
// it goes on to the name beside it.
void ClassListEditor::EnterPressed(int slot, bool name) {
    SetCurrent(slot);
    if (!name) {
        FocusLine(slot, true);
    } else if (slot + 1 < count_) {
        FocusLine(slot + 1, true);
    } else if (!names_[static_cast<std::size_t>(slot)]->text().trimmed().isEmpty()) {
        // Reached only when the last name is not blank, so pressing Enter repeatedly does not pile
        // up empty lines.
        AddLine();
    }
}

namespace {

// A refusal of a pasted line, its earlier line told as a line of the paste or of the list.
QString PastedProblemText(const Module1::ClassListCheck& check, int listed,
                          const std::vector<Module1::PastedEntry>& pasted) {
    using P = Module1::ClassListProblem;
    if (check.problem != P::SameNumber && check.problem != P::SameName) {
        // Only the two duplicate problems point at an earlier line; the others read the same for a
        // pasted line as for a typed one.
        return ProblemText(check);
    }
    const QString where =
        check.earlierLine > listed
            ? QStringLiteral("はりつける %1行目")
                  .arg(pasted[static_cast<std::size_t>(check.earlierLine - listed - 1)].textLine)
            : QStringLiteral("名簿の %1行目").arg(check.earlierLine);
    return (check.problem == P::SameNumber ? QStringLiteral("出席番号が ")
                                           : QStringLiteral("名前が ")) +
           where + QStringLiteral("と同じです。");
}

// Keeps the message box to a readable length: of 11 refused lines, 8 are told in full and the rest
// as 3 more.
constexpr int kProblemsTold = 8;

} // namespace

// Works on a copy of the entries and calls ShowEntries() only at the end, so a refused paste
// leaves the list on screen as it was. Nothing is written to the file until the teacher saves.
void ClassListEditor::PasteList() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::vector<Module1::PastedEntry> pasted =
        Module1::ParsePastedList(clipboard != nullptr ? clipboard->text() : QString());
    if (pasted.empty()) {
        ShowError(QStringLiteral("はりつける名簿がありません。1行に 出席番号と名前を、"
                                 "タブかコンマで区切って コピーしてください。"));
        return;
    }
    std::vector<Module1::ClassListEntry> entries = Entries();
    const bool anyLine = std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return !entry.number.trimmed().isEmpty() || !entry.name.trimmed().isEmpty();
    });
    // Asked only if something has been typed. Yes replaces the list; any other answer appends to
    // it, so the existing lines are not lost by closing the question.
    if (anyLine &&
        Toolkit::MsgBox(QStringLiteral("いまの名簿を、はりつける %1人と いれかえますか？\r"
                                       "「いいえ」なら、いまの名簿の あとに つけたします。")
                            .arg(pasted.size()),
                        Toolkit::MsgStyle::InfoYesNo,
                        QStringLiteral("はりつけ")) == Toolkit::kMsgYes) {
        entries.clear();
    }
    // The border between the teacher's lines and the pasted ones, taken after a possible clear.
    // The line arithmetic below and the final focus depend on it.
    const int listed = static_cast<int>(entries.size());
    for (const Module1::PastedEntry& p : pasted) {
        entries.push_back(p.entry);
    }
    // Must come after the replace question: once the old lines are cleared, their children are
    // free to be claimed by pasted lines of the same name.
    KeepChildrenOfPastedNames(entries);
    const int children =
        static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) {
            return !entry.number.trimmed().isEmpty() || !entry.name.trimmed().isEmpty();
        }));
    if (children > Module1::kMaxClassSize) {
        ShowError(
            kTooMany +
            QStringLiteral("はりつけると %1人になります。名簿は かわっていません。").arg(children));
        return;
    }
    QStringList told;
    int refused = 0;
    for (const Module1::ClassListCheck& check : Module1::ClassListProblems(entries)) {
        if (check.line <= listed) {
            continue; // the teacher's own lines are checked when saving
        }
        // Counts every refusal but words only the first few, so that the number of the remaining
        // ones can be given below.
        if (++refused <= kProblemsTold) {
            told << QStringLiteral("%1行目：")
                            .arg(pasted[static_cast<std::size_t>(check.line - listed - 1)]
                                     .textLine) +
                        PastedProblemText(check, listed, pasted);
        }
    }
    if (refused > 0) {
        if (refused > kProblemsTold) {
            told << QStringLiteral("ほかに %1行").arg(refused - kProblemsTold);
        }
        ShowError(QStringLiteral("はりつけられない行があります。名簿は かわっていません。\r\r") +
                  told.join(u'\r'));
        return;
    }
    ShowEntries(entries);
    // With the lines before it occupying slots 0 to listed - 1, this is the first pasted line.
    FocusLine(listed, true);
}

// A pasted line whose name is a child of the list as read is that child, and keeps their records;
// any other pasted line is a new child.
void ClassListEditor::KeepChildrenOfPastedNames(
    std::vector<Module1::ClassListEntry>& entries) const {
    // Compares with the children in the copy of the file, not with those on screen, so a child
    // whose line was removed since can still be recognised.
    const std::vector<Module1::ClassMember> read =
        Module1::ClassMembersOf(Module1::ClassListEntriesOf(file_.Copy()));
    for (Module1::ClassListEntry& entry : entries) {
        // A line that already stands for a child keeps that child, even if its name has been
        // changed.
        if (entry.origin.number != 0) {
            continue;
        }
        for (const Module1::ClassMember& child : read) {
            // Checked afresh for each line, because an origin given a moment ago counts as well:
            // of two lines with the same name only the first gets the child, and no child's
            // records are claimed twice.
            const bool carried =
                std::any_of(entries.begin(), entries.end(), [&child](const auto& other) {
                    return Module1::SameChild(other.origin, child);
                });
            if (!carried && Module1::SameName(child.name, entry.name)) {
                entry.origin = child;
                break;
            }
        }
    }
}

// Compares with the baselines, so an edit that was undone by hand is no change. The minutes are
// compared as text: 05 in place of 5 does count.
bool ClassListEditor::HasChanges() const {
    return Entries() != unchanged_ || forgetBox_->text() != unchangedMinutes_;
}

void ClassListEditor::LeaveWithoutSaving() {
    if (!HasChanges() || AskLeaveWithoutSaving()) {
        Leave();
    }
}

// Returns true only when the list has been written. With returning set, a failed check or write
// also offers to leave without saving; when the teacher declines one of the questions on the way,
// the screen simply stays open.
bool ClassListEditor::Save(bool returning) {
    const std::vector<Module1::ClassListEntry> entries = Entries();
    const Module1::ClassListCheck check = Module1::CheckClassList(entries);
    if (check.problem != Module1::ClassListProblem::None) {
        ShowError(LineErrorText(ProblemText(check), check.line));
        // Puts the cursor where the correction is needed: the number box for a missing, bad or
        // repeated number, the name box for the rest. The check counts lines from 1, hence the
        // subtraction.
        FocusLine(check.line - 1, check.problem != Module1::ClassListProblem::NoNumber &&
                                      check.problem != Module1::ClassListProblem::BadNumber &&
                                      check.problem != Module1::ClassListProblem::SameNumber);
        if (returning && AskLeaveWithoutSaving()) {
            Leave();
        }
        return false;
    }
    // Checked before anything is written, so a bad time cannot leave a new list saved without its
    // setting.
    const std::optional<int> minutes = Module1::ForgetMinutesFromText(forgetBox_->text());
    if (!minutes) {
        ShowError(QStringLiteral("名前を わすれるまでの時間は、0 から %1 までの数字（分）に"
                                 "してください。")
                      .arg(Module1::kMaxForgetMinutes));
        forgetBox_->setFocus(Qt::OtherFocusReason);
        forgetBox_->selectAll();
        if (returning && AskLeaveWithoutSaving()) {
            Leave();
        }
        return false;
    }
    if (!file_.MayWrite()) {
        // The teacher keeps the other list: it is on screen now, nothing was written.
        ShowEntries(Module1::ClassListEntriesOf(file_.Copy()));
        // The baselines move to the list now shown; otherwise leaving would ask about changes the
        // teacher has just given up.
        unchanged_ = Entries();
        forgetBox_->setText(QString::number(Module1::ForgetMinutesOf(file_.Copy())));
        unchangedMinutes_ = forgetBox_->text();
        return false;
    }
    Module1::SectionArray sections{Module1::ClassListSection(entries)};
    // A list that never had the setting gets it only once it differs from the default.
    if (*minutes != Module1::kDefaultForgetMinutes || HasSettings(file_.Copy())) {
        // An existing section is written even for the default value, since going back to the
        // default has to replace the earlier setting.
        sections.push_back(Module1::ClassSettingsSection(*minutes));
    }
    // The records follow the children, as the list saved now and the lines about to be saved
    // say who is who.
    std::vector<Module1::ListRow> rows;
    // Pairs who each line was with who it is now. A line that yields no child, number 0, is left
    // out.
    for (const Module1::ClassListEntry& entry : entries) {
        if (const Module1::ClassMember now = Module1::ChildOfEntry(entry); now.number != 0) {
            rows.push_back({entry.origin, now});
        }
    }
    const QSet<int> withRecords = Module1::NumbersWithRecords(Module1::AppDir);
    // Compares the list as saved at this moment with the new rows to find which records must move.
    // The last argument lets the plan pick names for records put aside that are not yet taken.
    const std::vector<Module1::RecordMove> moves = Module1::PlanRecordMoves(
        Module1::LoadClassList(Module1::AppDir), rows, withRecords, Module1::Today(),
        [](const QString& stem) { return Module1::AsideStemFree(Module1::AppDir, stem); });
    if (!moves.empty() && Toolkit::MsgBox(Module1::RecordMovesQuestion(moves, rows, withRecords),
                                          Toolkit::MsgStyle::InfoYesNo,
                                          QStringLiteral("設定保存")) != Toolkit::kMsgYes) {
        // Declining the moves declines the whole save: writing the list alone would leave the
        // records under numbers that now belong to other children or to none.
        return false;
    }
    if (!moves.empty()) {
        // The list and the moves go through one call, so that the outcome covers both; without
        // moves, the plain write in the other branch is enough.
        const Module1::RecordMoveResult moved =
            Module1::SaveListMovingRecords(Module1::AppDir, sections, Module1::FilesMovesOf(moves));
        if (moved != Module1::RecordMoveResult::Ok) {
            ShowError(MoveFailureText(moved));
            if (returning && AskLeaveWithoutSaving()) {
                Leave();
            }
            return false;
        }
    } else if (const auto failed = WriteRecords(sections, static_cast<int>(sections.size()),
                                                Module1::kClassListFile)) {
        ShowError(QStringLiteral("名簿を保存できませんでした。") +
                  WriteFailureMessage(*failed, Module1::kClassListFile));
        if (returning && AskLeaveWithoutSaving()) {
            Leave();
        }
        return false;
    }
    // Only now, with the file written, is the copy brought up to date, so a failed write leaves it
    // holding the earlier list.
    for (const Module1::IniSection& section : sections) {
        Module1::PutClassListSection(file_.Copy(), section);
    }
    file_.Written();
    // Refills the lines from the updated copy, origins included, so that a second save starts from
    // the children just saved and not from those first loaded.
    ShowEntries(Module1::ClassListEntriesOf(file_.Copy()));
    unchanged_ = Entries();
    unchangedMinutes_ = forgetBox_->text();
    Toolkit::MsgBox(QStringLiteral("名簿にエラーはありませんでした。設定は保存されました。"),
                    Toolkit::MsgStyle::OkOnly, QStringLiteral("設定保存"));
    if (returning) {
        Leave();
    }
    return true;
}

// Asks nothing, so callers must have dealt with unsaved changes first. They all return straight
// afterwards without using a member, and should go on doing so, since the screen is unloaded here.
void ClassListEditor::Leave() {
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kSettingsMenu);
}

} // namespace Editors
