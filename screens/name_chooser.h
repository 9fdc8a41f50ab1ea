#pragma once
// なまえ: the child picks their own name from the class list, one big numbered button each, and
// goes on to what they were on their way to (Toolkit::ShowNameChooser), or back to where they
// came from.

#include "settings/class_list.h"
#include "toolkit/child_choice.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <vector>

namespace Screens {

class NameChooser : public Toolkit::Screen {
    Q_OBJECT
public:
    NameChooser();
    void FormLoad() override;

    // Command1(i): the name buttons in list order.
    const std::vector<Toolkit::CommandButton*>& NameButtons() const { return buttons_; }
    Toolkit::CommandButton* BackButton() const { return back_; }

    void Choose(int index);
    void GoBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildButtons();

    std::vector<Module1::ClassMember> list_;
    std::vector<Toolkit::CommandButton*> buttons_;
    Toolkit::CommandButton* back_ = nullptr;
    Toolkit::AfterChoosing after_;
    int columns_ = 1;
};

} // namespace Screens
