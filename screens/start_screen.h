#pragma once
// スタート: the hub. Runs the start-up sequence, shows the teacher's message and today's date,
// opens the menus, the settings menu and the grade record, and ends the program.

#include "screens/toolkit.h"

namespace Screens {

inline const QString kStartScreen = QStringLiteral("スタート");

class StartScreen : public Toolkit::Screen {
    Q_OBJECT
public:
    StartScreen();
    void FormLoad() override;
    void FormActivate() override;
    bool QueryUnload(int) override { return false; }

protected:
    void ClosedByCloseBox() override;
};

} // namespace Screens
