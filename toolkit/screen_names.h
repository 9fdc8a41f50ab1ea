#pragma once
// Every screen's name, in one table: the key of Load/Show/Hide/Unload and the window's
// objectName. A screen opens another by its name here, never by including it.

#include <QString>

namespace Toolkit {

// screens/
inline const QString kStartScreen = QStringLiteral("スタート");
inline const QString kSettingsMenu = QStringLiteral("設定メニュー");
inline const QString kNameChooser = QStringLiteral("なまえ");
inline const QString kDisplaySettings = QStringLiteral("表示設定");
inline const QString kTeacherWordGate = QStringLiteral("あいことば");
inline const QString kTeacherWordSettings = QStringLiteral("あいことば設定");

// arithmetic/: each kind's menu is named in its row of settings/drill_kinds.h (たしざん …).
inline const QString kCardScreen = QStringLiteral("カード");
inline const QString kRelationCardScreen = QStringLiteral("カード1");
inline const QString kWorksheetScreen = QStringLiteral("プリント");
inline const QString kRelationWorksheetScreen = QStringLiteral("プリント1");
inline const QString kSquaresScreen = QStringLiteral("百ます");

// number/
inline const QString kNumberMenu = QStringLiteral("かず");
inline const QString kCountingGame = QStringLiteral("かず_かぞえよう1");
inline const QString kHowManyButtonsLined = QStringLiteral("かず_いくつ1a");
inline const QString kHowManyButtonsRandom = QStringLiteral("かず_いくつ1b");
inline const QString kHowManyTypedLined = QStringLiteral("かず_いくつ2a");
inline const QString kHowManyTypedRandom = QStringLiteral("かず_いくつ2b");

// editors/: each arithmetic kind's editor is named in its row as well (たしざん設定 …).
inline const QString kNumberEditor = QStringLiteral("かず設定");
inline const QString kMessageEditor = QStringLiteral("メッセージ設定");
inline const QString kClassListEditor = QStringLiteral("名簿設定");

// teacher/
inline const QString kGradeChart = QStringLiteral("せいせき");
inline const QString kWorksheetPrint = QStringLiteral("プリント印刷");
inline const QString kClassView = QStringLiteral("クラス");
inline const QString kFactGrid = QStringLiteral("けいさん表");

} // namespace Toolkit
