#pragma once
// 表示設定: the teacher's choice of a larger scale for the whole program, for a class with a
// child of low vision. It takes effect at the next start, as Qt's own scale factor does.

#include "toolkit/screen.h"

#include <array>

class QRadioButton;

namespace Toolkit {
class CommandButton;
}

namespace Screens {

class DisplaySettings : public Toolkit::Screen {
    Q_OBJECT
public:
    DisplaySettings();
    void FormLoad() override;

    // The choice for each offered scale, in the order of Module1::kProgramScales.
    QRadioButton* Choice(int index) const { return choices_.at(static_cast<std::size_t>(index)); }
    Toolkit::CommandButton* SaveButton() const { return save_; }
    Toolkit::CommandButton* BackButton() const { return back_; }

private:
    void SaveAndGoBack();
    void GoBack();

    std::array<QRadioButton*, 4> choices_{};
    Toolkit::CommandButton* save_ = nullptr;
    Toolkit::CommandButton* back_ = nullptr;
};

} // namespace Screens
