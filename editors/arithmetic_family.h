#pragma once
// What sets the four arithmetic problem-set editors apart, as data: captions, headings, the
// generator's kind, the operator label, the swap boxes, the buttons, the range check of the
// return button, the messages and the help texts.

#include "settings/settings_state.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <span>

namespace Editors {

struct HelpLine {
    QStringView text;
    bool red;
};

struct ArithmeticFamily {
    std::int16_t kind;
    QStringView screen;
    QStringView caption;
    QStringView heading;
    QStringView operatorLabel;
    bool swap;
    QStringView saveButton;
    QStringView returnCaption;
    bool returnRangeCheck;
    QStringView contradictionOnSave;
    QStringView contradictionOnReturn;
    std::span<const HelpLine> help;
    bool relationDiagram;
};

inline constexpr QStringView kMinMaxMessage =
    u"問題設定エラー(Min > Max)です。 設定を確認してください";
inline constexpr QStringView kHelpHeading = u"問題の設定の仕方";

namespace Help {
inline constexpr HelpLine kTitle{u"タイトル ： 問題タイトルを記入してください", false};
inline constexpr HelpLine kXRange{u"Ｘの範囲　：　Ｘｍｉｎ以上　Ｘmax以下のランダムな値", false};
inline constexpr HelpLine kYRange{u"Yの範囲　：　Yｍｉｎ以上　Ymax以下のランダムな値", false};
inline constexpr HelpLine kXYRange{
    u"ＸY（答え）の範囲　：　ＸYｍｉｎ以上　ＸYmax以下のランダムな値", false};
inline constexpr HelpLine kNote{u"注）X+Y と XY（答え）の範囲に矛盾のないように設定してください。",
                                true};
inline constexpr HelpLine kNoteWide{
    u"注）X+Y と XY（答え）の範囲に矛盾のないように設定してください。　", true};
inline constexpr HelpLine kCheck{u" 　 ［設定の保存］で確認ができます。", true};

inline constexpr std::array kAddition{
    kTitle,
    HelpLine{u"数式　Ｘ＋Ｙ＝ＸＹ　", false},
    kXRange,
    kYRange,
    kXYRange,
    kNote,
    kCheck,
    HelpLine{u"X←→Y にチェックをすると、Xの条件とYの条件を入れかえた問題（ Y＋X "
             u")もランダムに含まれて出題されます。",
             false},
};
inline constexpr std::array kSubtraction{
    kTitle, HelpLine{u"数式　Ｘ－Ｙ＝ＸＹ　", false}, kXRange, kYRange, kXYRange, kNote, kCheck,
};
inline constexpr std::array kRelation{
    kTitle,   HelpLine{u"問題設定は、基本的に、数式　Ｘ－Ｙ＝ＸＹ　です。", false},
    kXRange,  kYRange,
    kXYRange, kNote,
    kCheck,   HelpLine{u"「かんけい」とは　X を Y と XY にわける問題です。　", false},
};
inline constexpr std::array kMultiplication{
    kTitle,
    HelpLine{u"数式　Ｘ×Ｙ＝ＸＹ　", false},
    kXRange,
    kYRange,
    kXYRange,
    kNoteWide,
    kCheck,
    HelpLine{u"X←→Y にチェックをすると、Xの条件とYの条件を入れかえた問題（ Y×X "
             u")もランダムに含まれて出題されます。",
             false},
};
// Beside the relation diagram, and the closing advice below it.
inline constexpr QStringView kRelationAnswerPart = u"← XY が解答部分です。";
inline constexpr QStringView kRelationAdvice =
    u"繰り上がり 繰り下がりでは、X=１０のかんけいが大切ですね。";
} // namespace Help

inline constexpr std::array<ArithmeticFamily, 4> kArithmeticFamilies{{
    {Module1::kKindAddition, u"たしざん設定", u"たしざん問題設定画面", u"たしざん　問題設定画面",
     u"＋", true, u"Command3", u"保存してもどる", false,
     u"問題設定エラーです(設定矛盾)。設定を確認してください",
     u"問題設定エラーです。設定を確認してください", Help::kAddition, false},
    {Module1::kKindSubtraction, u"ひきざん設定", u"ひきざん問題設定画面", u"ひきざん　問題設定",
     u"－", false, u"Command1", u"もどる", true,
     u"問題設定エラー(設定矛盾)です。設定を確認してください",
     u"問題設定エラー(設定矛盾)です。設定を確認してください", Help::kSubtraction, false},
    {Module1::kKindRelation, u"かんけい設定", u"かんけい問題設定画面", u"かんけい　問題設定画面",
     u"－", false, u"Command3", u"保存してもどる", true,
     u"問題設定エラー(設定矛盾)です。設定を確認してください",
     u"問題設定エラー(設定矛盾)です。設定を確認してください", Help::kRelation, true},
    {Module1::kKindMultiplication, u"かけざん設定", u"かけざん問題設定画面",
     u"かけざん　問題設定画面", u"×", true, u"Command3", u"保存してもどる", true,
     u"問題設定エラー（設定矛盾）です。設定を確認してください",
     u"問題設定エラー（設定矛盾）です。設定を確認してください", Help::kMultiplication, false},
}};

} // namespace Editors
