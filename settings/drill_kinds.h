#pragma once
// What each arithmetic drill kind is, in one place: its code, its sets in memory and its row of
// the table, which gives its name (and its menu's), its settings file, its generator's rule, the
// layout of its card and worksheet screens and its buttons on the start screen and the settings
// menu. Start-up, the data folder, the settings state, the generator, the grade lines, the
// printed worksheets and the screens all read the kinds from here, so that a new kind is its
// code, its sets and one row here, its editor's row and its settings file (README: "Adding a
// drill kind").

#include "settings/settings_state.h"

#include <QStringView>
#include <array>
#include <cstdint>

namespace Module1 {

// Drill-kind codes, row 0 of SetParams.
enum KindCode : std::int16_t {
    kKindAddition = 1,
    kKindSubtraction = 2,
    kKindRelation = 3,
    kKindMultiplication = 4
};

// Each kind's five problem sets as its settings file holds them.
inline SectionArray TashizanSections;
inline SectionArray HikizanSections;
inline SectionArray KankeiSections;
inline SectionArray KakezanSections;

// What a problem's result XY is made of X and Y.
enum class KindResult { Sum, Difference, Product };

// The card and worksheet screens that show the kind: the operator layout (カード, プリント) or
// the relation layout with its split diagram (カード1, プリント1).
enum class KindLayout { Operator, Relation };

struct DrillKind {
    std::int16_t code; // row 0 of SetParams
    QStringView name;  // also its button's caption and the name of its menu screen
    QStringView fileName;
    SectionArray* sections;
    // The generator's rule: the result, the marks shown, and whether X and Y trade places in
    // every other problem when a set asks for it.
    KindResult result;
    QStringView operatorMark;
    QStringView equalsMark;
    bool swaps;
    KindLayout layout;
    // Whether its menu offers the hundred-square drill (百ます計算) and プリント印刷 its sheets.
    bool squares;
    // Its button's face on the start screen, 0x00BBGGRR.
    std::uint32_t menuFace;
    // Its problem-set editor: the screen's name and the settings menu's line beside its button.
    // The editor itself is the row of editors/arithmetic_family.h for this kind.
    QStringView editorName;
    QStringView editorDescription;
};

inline constexpr std::array<DrillKind, 4> kDrillKinds{{
    {.code = kKindAddition,
     .name = u"たしざん",
     .fileName = u"tashizan.ini",
     .sections = &TashizanSections,
     .result = KindResult::Sum,
     .operatorMark = u"+",
     .equalsMark = u"=",
     .swaps = true,
     .layout = KindLayout::Operator,
     .squares = true,
     .menuFace = 0x00CBC0FF,
     .editorName = u"たしざん設定",
     .editorDescription = u"たしざんの問題を設定をします。"},
    {.code = kKindSubtraction,
     .name = u"ひきざん",
     .fileName = u"hikizan.ini",
     .sections = &HikizanSections,
     .result = KindResult::Difference,
     .operatorMark = u"-",
     .equalsMark = u"=",
     .swaps = false,
     .layout = KindLayout::Operator,
     .squares = true,
     .menuFace = 0x00FFD8A0,
     .editorName = u"ひきざん設定",
     .editorDescription = u"ひきさんの問題を設定をします。"},
    {.code = kKindRelation,
     .name = u"かんけい",
     .fileName = u"kankei.ini",
     .sections = &KankeiSections,
     .result = KindResult::Difference,
     .operatorMark = u"\uFF0F",
     .equalsMark = u"\uFF3C",
     .swaps = false,
     .layout = KindLayout::Relation,
     .squares = false,
     .menuFace = 0x00A8F0B8,
     .editorName = u"かんけい設定",
     .editorDescription = u"かんけいの問題を設定をします。"},
    {.code = kKindMultiplication,
     .name = u"かけざん",
     .fileName = u"kakezan.ini",
     .sections = &KakezanSections,
     .result = KindResult::Product,
     .operatorMark = u"\u00D7",
     .equalsMark = u"=",
     .swaps = true,
     .layout = KindLayout::Operator,
     .squares = true,
     .menuFace = 0x00FFC0D8,
     .editorName = u"かけざん設定",
     .editorDescription = u"かけざんの問題を設定をします。"},
}};

// The kind of that code; nullptr for a code no row has.
constexpr const DrillKind* FindDrillKind(std::int16_t code) {
    for (const DrillKind& kind : kDrillKinds) {
        if (kind.code == code) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace Module1
