#pragma once
// Registers every screen of the program with the toolkit, folder by folder.

namespace Toolkit {
class Screen;
}

namespace Screens {
// The application as the program runs it: names, style and every screen registered. Called
// once, right after the QApplication is made, by the program and by the start-up benchmark.
void PrepareApplication();
// Shows スタート, which runs the start-up sequence; nullptr when it could not be shown.
Toolkit::Screen* ShowStartScreen();

void RegisterStartScreens();   // screens/: スタート
void RegisterTeacherScreens(); // screens/: 設定メニュー, メッセージ設定
void RegisterAllScreens();
} // namespace Screens

namespace Arithmetic {
void RegisterArithmeticScreens(); // たしざん … かけざん, カード, カード1, プリント, プリント1
}
namespace Number {
void RegisterNumberScreens(); // かず and its five drills
}
namespace Editors {
void RegisterEditorScreens(); // たしざん設定 … かけざん設定, かず設定
}
namespace Teacher {
void RegisterTeacherDeskScreens(); // せいせき, プリント印刷
}
