#include "editors/problem_set_editor.h"

#include "editors/editor_records.h"
#include "settings/settings_state.h"
#include "settings/title_text.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/screen_names.h"

#include <algorithm>

namespace Editors {

namespace {

constexpr std::array<QStringView, Module1::kSetCount> kSetNumbers{u"１", u"2", u"3", u"4", u"5"};
constexpr QStringView kHelpHeading = u"問題の設定の仕方";

QString SetControl(const char* control, int set) {
    return QLatin1String(control) + QString::number(set);
}

// Room for the window's frame and title bar.
constexpr int kFrameWidthTwips = 240;
constexpr int kFrameHeightTwips = 600;

} // namespace

int FittingPercent(QSize designTwips) {
    const int across = 100 * Toolkit::ScreenWidthTwips() / (designTwips.width() + kFrameWidthTwips);
    const int down =
        100 * Toolkit::ScreenHeightTwips() / (designTwips.height() + kFrameHeightTwips);
    return std::clamp(std::min(across, down), 50, 100);
}

ProblemSetEditor::ProblemSetEditor(const QString& name, const Records& records,
                                   const EditorLayout& layout)
    : Toolkit::Screen(name), records_(records), file_(records.sections, records.fileName),
      layout_(layout), percent_(FittingPercent(layout.designTwips)) {
    SetClientSizeTwips(layout.designTwips.width() * percent_ / 100,
                       layout.designTwips.height() * percent_ / 100);
}

void ProblemSetEditor::Place(QWidget* widget, const QRect& twips) const {
    Toolkit::Place(widget, twips, percent_);
}

QFont ProblemSetEditor::Font(double points, bool bold) const {
    return Toolkit::ProportionalGothic(points * percent_ / 100.0, bold);
}

int ProblemSetEditor::ScaledPx(int px) const {
    return px * percent_ / 100;
}

void ProblemSetEditor::BuildShell() {
    Place(Toolkit::NewLabel(this, QStringLiteral("Label7"), layout_.heading.toString(),
                            Font(18, true)),
          layout_.headingTwips);
    saveButton_ =
        new Toolkit::CommandButton(this, QStringLiteral("設定の保存"), layout_.saveName.toString());
    returnButton_ = new Toolkit::CommandButton(this, layout_.returnCaption.toString(),
                                               QStringLiteral("Command2"));
    for (Toolkit::CommandButton* b : {saveButton_, returnButton_}) {
        b->setFont(Font(12));
    }
    Place(saveButton_, layout_.saveTwips);
    Place(returnButton_, layout_.returnTwips);
    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(false); });
    connect(returnButton_, &QPushButton::clicked, this, [this] { Save(true); });
}

QLabel* ProblemSetEditor::AddSetLabel(int set, int index, QStringView text, const QRect& twips,
                                      const QFont& font) {
    QLabel* label = Toolkit::NewLabel(this, Toolkit::IndexedName(SetControl("Label", set), index),
                                      text.toString(), font);
    label->setAlignment(Qt::AlignCenter);
    Place(label, twips);
    return label;
}

QLabel* ProblemSetEditor::AddSetNumber(int set, int index, const QRect& twips, double points) {
    return AddSetLabel(set, index, kSetNumbers[static_cast<std::size_t>(set - 1)], twips,
                       Font(points, true));
}

void ProblemSetEditor::AddSetFrame(int set, const QRect& twips) {
    auto* frame = new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle,
                                        Toolkit::IndexedName("Shape1", set - 1));
    frame->SetBorder(Toolkit::Bgr(Toolkit::kGrey), 1);
    Place(frame, twips);
}

Toolkit::TextBox* ProblemSetEditor::AddSetBox(int set, int index, const QString& what,
                                              const QRect& twips, double points) {
    auto* box = new Toolkit::TextBox(this, Toolkit::IndexedName(SetControl("Text", set), index));
    if (index > 0) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Numbers are typed without the input method, so a teacher whose input method is on
        // gets "5" and not the full-width "５" that no check would accept.
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    box->setAccessibleName(QStringLiteral("もんだい%1 の %2").arg(set).arg(what));
    box->setFont(Font(points));
    Place(box, twips);
    auto& boxes = boxes_.at(static_cast<std::size_t>(set - 1));
    if (boxes.size() <= static_cast<std::size_t>(index)) {
        boxes.resize(static_cast<std::size_t>(index) + 1, nullptr);
    }
    boxes[static_cast<std::size_t>(index)] = box;
    return box;
}

int ProblemSetEditor::HelpLeftPx() const {
    return Toolkit::Px(layout_.helpLeft * percent_ / 100);
}

int ProblemSetEditor::AddHelpLine(QStringView text, Toolkit::BgrColor colour, int leftPx,
                                  int topPx) {
    QLabel* label =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label6", helpIndex_++), text.toString(),
                          Font(layout_.helpPoints), Toolkit::Bgr(colour));
    label->setWordWrap(true);
    const int widthPx = Toolkit::Px(layout_.helpRight * percent_ / 100) - leftPx;
    label->setGeometry(leftPx, topPx, widthPx, label->heightForWidth(widthPx));
    return label->geometry().bottom() + 1 + ScaledPx(layout_.helpGapPx);
}

int ProblemSetEditor::AddHelpBlock(std::span<const HelpLine> lines, int topTwips) {
    int topPx = AddHelpLine(kHelpHeading, Toolkit::kBlue, HelpLeftPx(),
                            Toolkit::Px(topTwips * percent_ / 100));
    for (const HelpLine& line : lines) {
        topPx = AddHelpLine(line.text, line.colour, HelpLeftPx(), topPx);
    }
    return topPx;
}

Toolkit::TextBox* ProblemSetEditor::Box(int set, int index) const {
    const auto& boxes = boxes_.at(static_cast<std::size_t>(set - 1));
    return index >= 0 && static_cast<std::size_t>(index) < boxes.size()
               ? boxes[static_cast<std::size_t>(index)]
               : nullptr;
}

const Module1::IniSection* ProblemSetEditor::LoadedRecord(int set) const {
    const Module1::SectionArray& sections = file_.Copy();
    return static_cast<std::size_t>(set) <= sections.size()
               ? &sections[static_cast<std::size_t>(set - 1)]
               : nullptr;
}

Module1::IniSection& ProblemSetEditor::Record(int set) {
    return file_.Copy()[static_cast<std::size_t>(set - 1)];
}

void ProblemSetEditor::FormLoad() {
    // What the file holds now, which another teacher may have changed since the start.
    file_.Open();
    ShowRecords();
}

void ProblemSetEditor::ShowRecords() {
    // A missing record or entry shows as an empty box.
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        const Module1::IniSection* record = LoadedRecord(s);
        for (int i = 0; i < records_.boxCount; ++i) {
            const bool present = record != nullptr && i < record->values.size();
            Box(s, i)->setText(present ? record->values[i] : QString());
        }
        LoadExtras(s, record);
    }
}

void ProblemSetEditor::StoreBoxes() {
    MakeRecordsWhole(file_.Copy(), Module1::kSetCount, records_.defaults, records_.sectionStem);
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        Module1::IniSection& record = Record(s);
        for (int i = 0; i < records_.boxCount; ++i) {
            record.values[i] = Box(s, i)->text();
        }
        // A title is one line of text; the box shows what is kept of it.
        const QString title = Module1::WithoutControlCharacters(record.values[0]);
        if (title != record.values[0]) {
            record.values[0] = title;
            Box(s, 0)->setText(title);
        }
        StoreExtras(s, record);
    }
}

bool ProblemSetEditor::Save(bool returning) {
    StoreBoxes();
    if (!CheckSets(returning) || !CheckStorable()) {
        return Refused(returning);
    }
    if (!file_.MayWrite()) {
        // The teacher keeps the other values: they are on screen now, nothing was written.
        ShowRecords();
        return false;
    }
    const QString& fileName = records_.fileName;
    if (const auto failed = WriteRecords(file_.Copy(), Module1::kSetCount, fileName)) {
        const QString text =
            QStringLiteral("設定を保存できませんでした。") + WriteFailureMessage(*failed, fileName);
        if (failed->record >= 0) {
            ShowSetError(text, failed->record + 1);
        } else {
            ShowError(text);
        }
        return Refused(returning);
    }
    file_.Written();
    Toolkit::MsgBox(QStringLiteral("問題設定にエラーはありませんでした。設定は保存されました。"),
                    Toolkit::MsgStyle::OkOnly, QStringLiteral("設定保存"));
    if (returning) {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kSettingsMenu);
    }
    return true;
}

bool ProblemSetEditor::Refused(bool returning) {
    const int named = TakeNamedSet();
    if (returning && AskLeaveWithoutSaving()) {
        // The file is untouched, and so are the drills' records.
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kSettingsMenu);
        return false;
    }
    FocusSet(named);
    return false;
}

void ProblemSetEditor::FocusSet(int set) {
    if (set < 1 || set > Module1::kSetCount) {
        return;
    }
    Toolkit::TextBox* first = Box(set, 0);
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

bool ProblemSetEditor::CheckStorable() {
    // Checked for all five before the first write, so a refused set leaves the file whole.
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        if (const auto character = FirstUnstorableCharacter(Record(s))) {
            ShowSetError(UnstorableCharacterMessage(*character), s);
            return false;
        }
    }
    return true;
}

} // namespace Editors
