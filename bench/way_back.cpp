// Going back by もどる, from the click to the last paint of the screen gone back to, with the
// shipped settings: from a card drill and a worksheet to the たしざん menu, and from that menu to
// the start screen. Each stands beside a bare window like the screen gone back to, built
// beforehand (as the screen stood built, hidden) and shown in place of a bare window like the
// screen left (see open_screen.h).

#include "bench/open_screen.h"
#include "toolkit/screen_names.h"

namespace {

const QString kMenu = QStringLiteral("たしざん");

// The menu shown (loaded afresh when it was not) and the drill opened by its button.
std::function<void()> DrillFromMenu(QString screen, QString button) {
    return [screen, button] {
        Toolkit::Unload(screen);
        Toolkit::Show(kMenu);
        (void)Bench::ClickIn(kMenu, button);
    };
}

// The start screen shown and the たしざん menu opened by its button, as a child does.
void MenuFromStart() {
    Toolkit::Unload(kMenu);
    Toolkit::Show(Toolkit::kStartScreen);
    (void)Bench::ClickIn(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
}

} // namespace

int main(int argc, char** argv) {
    return Bench::RunShippedOpenings(
        argc, argv,
        {Bench::BackOpening("back from the card drill", Toolkit::kCardScreen,
                            QStringLiteral("Command1"), kMenu,
                            DrillFromMenu(Toolkit::kCardScreen, QStringLiteral("カードボタン"))),
         Bench::BackOpening(
             "back from the worksheet", Toolkit::kWorksheetScreen, QStringLiteral("Command1"),
             kMenu, DrillFromMenu(Toolkit::kWorksheetScreen, QStringLiteral("プリントボタン"))),
         Bench::BackOpening("back to the start screen", kMenu, QStringLiteral("メニュー"),
                            Toolkit::kStartScreen, MenuFromStart)});
}
