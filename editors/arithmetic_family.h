#pragma once
// What sets the four arithmetic problem-set editors apart, as data: captions, headings, the
// generator's kind, the operator label, the swap boxes, the buttons, the range check of the
// return button, the messages and the help lines that differ.

#include "settings/settings_state.h"
#include "toolkit/screen_names.h"

#include <QStringView>
#include <array>
#include <cstdint>

namespace Editors {

struct ArithmeticFamily {
    std::int16_t kind;
    const QString* screen; // in the table of screen names
    QStringView caption;
    QStringView heading;
    QStringView operatorLabel;
    bool swap;
    QStringView saveButton;
    QStringView returnCaption;
    bool returnRangeCheck;
    QStringView contradictionOnSave;
    QStringView contradictionOnReturn;
    // Help lines of this kind: the formula, the red note and the closing explanation.
    QStringView formulaHelp;
    QStringView noteHelp;
    QStringView closingHelp;
    bool relationDiagram;
};

inline constexpr QStringView kMinMaxMessage =
    u"問題設定エラー(Min > Max)です。 設定を確認してください";

namespace Help {
inline constexpr QStringView kTitle = u"タイトル ： 問題タイトルを記入してください";
inline constexpr QStringView kXRange = u"Ｘの範囲　：　Ｘｍｉｎ以上　Ｘmax以下のランダムな値";
inline constexpr QStringView kYRange = u"Yの範囲　：　Yｍｉｎ以上　Ymax以下のランダムな値";
inline constexpr QStringView kXYRange =
    u"ＸY（答え）の範囲　：　ＸYｍｉｎ以上　ＸYmax以下のランダムな値";
inline constexpr QStringView kNote =
    u"注）X+Y と XY（答え）の範囲に矛盾のないように設定してください。";
inline constexpr QStringView kNoteWide =
    u"注）X+Y と XY（答え）の範囲に矛盾のないように設定してください。　";
inline constexpr QStringView kCheck = u" 　 ［設定の保存］で確認ができます。";
// Beside the relation diagram, and the closing advice below it.
inline constexpr QStringView kRelationAnswerPart = u"← XY が解答部分です。";
inline constexpr QStringView kRelationAdvice =
    u"繰り上がり 繰り下がりでは、X=１０のかんけいが大切ですね。";
} // namespace Help

inline constexpr std::array<ArithmeticFamily, 4> kArithmeticFamilies{{
    {Module1::kKindAddition, &Toolkit::kAdditionEditor, u"たしざん問題設定画面",
     u"たしざん　問題設定画面", u"＋", true, u"Command3", u"保存してもどる", false,
     u"問題設定エラーです(設定矛盾)。設定を確認してください",
     u"問題設定エラーです。設定を確認してください", u"数式　Ｘ＋Ｙ＝ＸＹ　", Help::kNote,
     u"X←→Y にチェックをすると、Xの条件とYの条件を入れかえた問題（ Y＋X "
     u")もランダムに含まれて出題されます。",
     false},
    {Module1::kKindSubtraction,
     &Toolkit::kSubtractionEditor,
     u"ひきざん問題設定画面",
     u"ひきざん　問題設定",
     u"－",
     false,
     u"Command1",
     u"もどる",
     true,
     u"問題設定エラー(設定矛盾)です。設定を確認してください",
     u"問題設定エラー(設定矛盾)です。設定を確認してください",
     u"数式　Ｘ－Ｙ＝ＸＹ　",
     Help::kNote,
     {},
     false},
    {Module1::kKindRelation, &Toolkit::kRelationEditor, u"かんけい問題設定画面",
     u"かんけい　問題設定画面", u"－", false, u"Command3", u"保存してもどる", true,
     u"問題設定エラー(設定矛盾)です。設定を確認してください",
     u"問題設定エラー(設定矛盾)です。設定を確認してください",
     u"問題設定は、基本的に、数式　Ｘ－Ｙ＝ＸＹ　です。", Help::kNote,
     u"「かんけい」とは　X を Y と XY にわける問題です。　", true},
    {Module1::kKindMultiplication, &Toolkit::kMultiplicationEditor, u"かけざん問題設定画面",
     u"かけざん　問題設定画面", u"×", true, u"Command3", u"保存してもどる", true,
     u"問題設定エラー（設定矛盾）です。設定を確認してください",
     u"問題設定エラー（設定矛盾）です。設定を確認してください", u"数式　Ｘ×Ｙ＝ＸＹ　",
     Help::kNoteWide,
     u"X←→Y にチェックをすると、Xの条件とYの条件を入れかえた問題（ Y×X "
     u")もランダムに含まれて出題されます。",
     false},
}};

} // namespace Editors
