#pragma once
// The screens of this folder, registered with the toolkit by name.

namespace Editors {
void RegisterEditorScreens(); // たしざん設定 … かけざん設定, かず設定, メッセージ設定
}
