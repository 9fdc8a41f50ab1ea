#pragma once
// なまえ: the child picks their own name from the class list, one big numbered button each, and
// goes on to the screen they were on their way to.

#include "settings/class_list.h"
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

    // Where a choice leads; the start screen unless set.
    void SetNext(const QString& screen) { next_ = screen; }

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
    QString next_ = Toolkit::kStartScreen;
    int columns_ = 1;
};

} // namespace Screens
