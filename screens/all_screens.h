#pragma once
// Registers every screen of the program with the toolkit, folder by folder.

namespace Screens {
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
