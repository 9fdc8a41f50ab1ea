#pragma once
// What each arithmetic drill kind is, in one table: its code, its name (and its menu's), its
// settings file and the sets in memory, its generator's rule and the layout of its card and
// worksheet screens. Start-up, the data folder, the settings state, the generator, the grade lines,
// the printed worksheets and the screens all read the kinds from here, so that a new kind is one
// row here and the rows of its screens (README: "Adding a drill kind").

#include "settings/settings_state.h"

#include <QStringView>
#include <array>
#include <cstdint>

namespace Module1 {

// What a problem's result XY is made of X and Y.
enum class KindResult { Sum, Difference, Product };

// The card and worksheet screens that show the kind: the operator layout (カード, プリント) or
// the relation layout with its split diagram (カード1, プリント1).
enum class KindLayout { Operator, Relation };

struct DrillKind {
    std::int16_t code; // row 0 of SetParams
    QStringView name;  // also the name of its menu screen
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
    // Its problem-set editor is the row of editors/arithmetic_family.h with the same code.
};

inline constexpr std::array<DrillKind, 4> kDrillKinds{{
    {kKindAddition, u"たしざん", u"tashizan.ini", &TashizanSections, KindResult::Sum, u"+", u"=",
     true, KindLayout::Operator, true},
    {kKindSubtraction, u"ひきざん", u"hikizan.ini", &HikizanSections, KindResult::Difference, u"-",
     u"=", false, KindLayout::Operator, true},
    {kKindRelation, u"かんけい", u"kankei.ini", &KankeiSections, KindResult::Difference, u"\uFF0F",
     u"\uFF3C", false, KindLayout::Relation, false},
    {kKindMultiplication, u"かけざん", u"kakezan.ini", &KakezanSections, KindResult::Product,
     u"\u00D7", u"=", true, KindLayout::Operator, true},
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
