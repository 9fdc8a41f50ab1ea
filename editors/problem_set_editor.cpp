#include "editors/problem_set_editor.h"

#include "editors/editor_records.h"
#include "screens/message_box.h"
#include "settings/settings_state.h"

namespace Editors {

QString ArrayName(QStringView control, int index) {
    return control.toString() + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

Toolkit::TextBox* MakeNumberBox(QWidget* parent, int set, int index, const QString& what) {
    auto* box = new Toolkit::TextBox(parent, ArrayName(QStringLiteral("Text%1").arg(set), index));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setAccessibleName(QStringLiteral("もんだい%1 の %2").arg(set).arg(what));
    return box;
}

Toolkit::TextBox* MakeTitleBox(QWidget* parent, int set) {
    auto* box = new Toolkit::TextBox(parent, ArrayName(QStringLiteral("Text%1").arg(set), 0));
    box->setAccessibleName(QStringLiteral("もんだい%1 の タイトル").arg(set));
    return box;
}

ProblemSetEditor::ProblemSetEditor(const QString& name, const Records& records)
    : Toolkit::Screen(name), records_(records) {}

Toolkit::TextBox* ProblemSetEditor::Box(int set, int index) const {
    const auto& boxes = boxes_.at(static_cast<std::size_t>(set - 1));
    return index >= 0 && static_cast<std::size_t>(index) < boxes.size()
               ? boxes[static_cast<std::size_t>(index)]
               : nullptr;
}

void ProblemSetEditor::AddBox(int set, int index, Toolkit::TextBox* box) {
    auto& boxes = boxes_.at(static_cast<std::size_t>(set - 1));
    if (boxes.size() <= static_cast<std::size_t>(index)) {
        boxes.resize(static_cast<std::size_t>(index) + 1, nullptr);
    }
    boxes[static_cast<std::size_t>(index)] = box;
}

const Module1::IniSection* ProblemSetEditor::LoadedRecord(int set) const {
    const Module1::SectionArray& sections = *records_.sections;
    return static_cast<std::size_t>(set) <= sections.size()
               ? &sections[static_cast<std::size_t>(set - 1)]
               : nullptr;
}

Module1::IniSection& ProblemSetEditor::Record(int set) {
    return (*records_.sections)[static_cast<std::size_t>(set - 1)];
}

void ProblemSetEditor::FormLoad() {
    // Shows what is in memory; a missing record or entry shows as an empty box.
    for (int s = 1; s <= kSetCount; ++s) {
        const Module1::IniSection* record = LoadedRecord(s);
        for (int i = 0; i < records_.boxCount; ++i) {
            const bool present = record != nullptr && i < record->values.size();
            Box(s, i)->setText(present ? record->values[i] : QString());
        }
        LoadExtras(s, record);
    }
}

bool ProblemSetEditor::Save(bool returning) {
    MakeRecordsWhole(*records_.sections, kSetCount, records_.fallbackKeys, records_.sectionStem);
    for (int s = 1; s <= kSetCount; ++s) {
        Module1::IniSection& record = Record(s);
        for (int i = 0; i < records_.boxCount; ++i) {
            record.values[i] = Box(s, i)->text();
        }
        StoreExtras(s, record);
    }
    if (!CheckSets(returning) || !CheckStorable()) {
        return false;
    }
    const QString& fileName = records_.fileName;
    if (const auto failed = WriteRecords(*records_.sections, kSetCount, fileName)) {
        ShowSetError(QStringLiteral("設定を保存できませんでした。") + WriteFailedMessage(fileName),
                     *failed + 1);
        return false;
    }
    Toolkit::MsgBox(QStringLiteral("問題設定にエラーはありませんでした。設定は保存されました。"),
                    Toolkit::MsgStyle::OkOnly, QStringLiteral("設定保存"));
    if (returning) {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Screens::kSettingsMenu);
    }
    return true;
}

bool ProblemSetEditor::CheckStorable() {
    // Checked for all five before the first write, so a refused set leaves the file whole.
    for (int s = 1; s <= kSetCount; ++s) {
        if (const auto character = FirstUnstorableCharacter(Record(s))) {
            ShowSetError(UnstorableCharacterMessage(*character), s);
            return false;
        }
    }
    return true;
}

} // namespace Editors
