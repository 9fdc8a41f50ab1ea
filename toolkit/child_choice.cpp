#include "toolkit/child_choice.h"

#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

namespace Toolkit {

namespace {

AfterChoosing& Pending() {
    static AfterChoosing pending;
    return pending;
}

} // namespace

bool ChildNeeded() {
    const std::vector<Module1::ClassMember> list = Module1::LoadClassList(Module1::AppDir);
    return !Module1::KeepChosenChildIn(list) && !list.empty();
}

void ShowNameChooser(const QString& from, std::function<void()> next) {
    Pending() = {from, std::move(next)};
    Hide(from);
    Show(kNameChooser);
}

bool AskWhoFirst(const QString& from, std::function<void()> next) {
    if (!ChildNeeded()) {
        return false;
    }
    ShowNameChooser(from, std::move(next));
    return true;
}

AfterChoosing TakeAfterChoosing() {
    AfterChoosing taken = std::move(Pending());
    Pending() = {};
    if (taken.back.isEmpty()) {
        taken.back = kStartScreen;
    }
    return taken;
}

} // namespace Toolkit
