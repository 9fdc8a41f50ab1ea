#pragma once
// The screens of this folder, registered with the toolkit by name.

namespace Screens {
void RegisterStartScreens();   // スタート
void RegisterTeacherScreens(); // 設定メニュー, 表示設定
} // namespace Screens
