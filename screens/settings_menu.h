#pragma once
// 設定メニュー: the teacher's way to the problem-set editors, the message editor and the class
// list, with the program's version, the screen resolution, the program's folder and, when
// grades cannot be kept, why.

#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QLabel>
#include <array>
#include <map>

namespace Screens {

class SettingsMenu : public Toolkit::Screen {
    Q_OBJECT
public:
    // Command1(0 .. kButtonCount - 1): the column of the design's four kinds, メッセージ and かず,
    // and もどる; Label2(0 .. kLabelCount - 1): the descriptions and the general information. A
    // kind beyond the design's four has numbers after these.
    static constexpr int kButtonCount = 7;
    static constexpr int kLabelCount = 10;

    SettingsMenu();
    void FormLoad() override;

    // Command1(index): 0 to 3 the arithmetic editors, 4 メッセージ, 5 もどる, 6 かず.
    Toolkit::CommandButton* Button(int index) const { return buttons_.at(index); }
    // Label2(index): 0 to 5 the buttons' descriptions, 6 to 9 the general information: its
    // heading, the resolution, the folder, the version.
    QLabel* TextLine(int index) const { return lines_.at(index); }
    // An arithmetic kind's button and its description, by its place in the table of kinds.
    Toolkit::CommandButton* KindButton(int kind) const;
    QLabel* KindLine(int kind) const;
    // Red, below the general information, shown only while something keeps the grades or the
    // desk from working (seiseki.txt missing or unwritable, the desk's module refused …).
    QLabel* GradeRecordWarning() const { return recordLine_; }

    // The teacher's desk: 0 せいせき, 1 プリント, 2 クラス (Command1(7), Command1(8),
    // Command1(10)); クラス only while the class list has names.
    Toolkit::CommandButton* DeskButton(int index) const {
        return desk_.at(static_cast<std::size_t>(index));
    }

    // 名簿 (Command1(9)), at the top right: the class list editor.
    Toolkit::CommandButton* ClassListButton() const { return classList_; }

    // Command1(index): opens the screen of button index, unloading the menu first.
    void ButtonClick(int index);

private:
    void BuildClassListButton();
    // The red line below the general information: what keeps the grades or the desk from
    // working, the window as tall as it needs.
    void ShowRedLine();

    std::map<int, Toolkit::CommandButton*> buttons_;
    std::map<int, QLabel*> lines_;
    QLabel* recordLine_ = nullptr;
    std::array<Toolkit::CommandButton*, 3> desk_{};
    Toolkit::CommandButton* classList_ = nullptr;
};

// A single-precision value in its shortest decimal form ("1024", "1280.5").
QString ShortestSingle(float value);

} // namespace Screens
