#pragma once
// What sets the arithmetic problem-set editors apart, as data: captions, headings, the operator
// label, the buttons, the range check of the return button, the messages and the help lines
// that differ. The kind's row gives the rest: the editor's screen name, the sets it edits,
// whether it has the swap boxes and the relation diagram.

#include "settings/drill_kinds.h"

#include <QStringView>
#include <array>
#include <cstdint>

namespace Editors {

struct ArithmeticFamily {
    const Module1::DrillKind* kind;
    QStringView caption;
    QStringView heading;
    QStringView operatorLabel;
    QStringView saveButton;
    QStringView returnCaption;
    bool returnRangeCheck;
    QStringView contradictionOnSave;
    QStringView contradictionOnReturn;
    // Help lines of this kind: the formula, the red note and the closing explanation.
    QStringView formulaHelp;
    QStringView noteHelp;
    QStringView closingHelp;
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

inline constexpr std::array<ArithmeticFamily, Module1::kDrillKinds.size()> kArithmeticFamilies{{
    {.kind = Module1::FindDrillKind(Module1::kKindAddition),
     .caption = u"たしざん問題設定画面",
     .heading = u"たしざん　問題設定画面",
     .operatorLabel = u"＋",
     .saveButton = u"Command3",
     .returnCaption = u"保存してもどる",
     .returnRangeCheck = false,
     .contradictionOnSave = u"問題設定エラーです(設定矛盾)。設定を確認してください",
     .contradictionOnReturn = u"問題設定エラーです。設定を確認してください",
     .formulaHelp = u"数式　Ｘ＋Ｙ＝ＸＹ　",
     .noteHelp = Help::kNote,
     .closingHelp = u"X←→Y にチェックをすると、Xの条件とYの条件を入れかえた問題（ Y＋X "
                    u")もランダムに含まれて出題されます。"},
    {.kind = Module1::FindDrillKind(Module1::kKindSubtraction),
     .caption = u"ひきざん問題設定画面",
     .heading = u"ひきざん　問題設定",
     .operatorLabel = u"－",
     .saveButton = u"Command1",
     .returnCaption = u"もどる",
     .returnRangeCheck = true,
     .contradictionOnSave = u"問題設定エラー(設定矛盾)です。設定を確認してください",
     .contradictionOnReturn = u"問題設定エラー(設定矛盾)です。設定を確認してください",
     .formulaHelp = u"数式　Ｘ－Ｙ＝ＸＹ　",
     .noteHelp = Help::kNote,
     .closingHelp = {}},
    {.kind = Module1::FindDrillKind(Module1::kKindRelation),
     .caption = u"かんけい問題設定画面",
     .heading = u"かんけい　問題設定画面",
     .operatorLabel = u"－",
     .saveButton = u"Command3",
     .returnCaption = u"保存してもどる",
     .returnRangeCheck = true,
     .contradictionOnSave = u"問題設定エラー(設定矛盾)です。設定を確認してください",
     .contradictionOnReturn = u"問題設定エラー(設定矛盾)です。設定を確認してください",
     .formulaHelp = u"問題設定は、基本的に、数式　Ｘ－Ｙ＝ＸＹ　です。",
     .noteHelp = Help::kNote,
     .closingHelp = u"「かんけい」とは　X を Y と XY にわける問題です。　"},
    {.kind = Module1::FindDrillKind(Module1::kKindMultiplication),
     .caption = u"かけざん問題設定画面",
     .heading = u"かけざん　問題設定画面",
     .operatorLabel = u"×",
     .saveButton = u"Command3",
     .returnCaption = u"保存してもどる",
     .returnRangeCheck = true,
     .contradictionOnSave = u"問題設定エラー（設定矛盾）です。設定を確認してください",
     .contradictionOnReturn = u"問題設定エラー（設定矛盾）です。設定を確認してください",
     .formulaHelp = u"数式　Ｘ×Ｙ＝ＸＹ　",
     .noteHelp = Help::kNoteWide,
     .closingHelp = u"X←→Y にチェックをすると、Xの条件とYの条件を入れかえた問題（ Y×X "
                    u")もランダムに含まれて出題されます。"},
}};

} // namespace Editors
