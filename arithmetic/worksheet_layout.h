#pragma once
// The two arrangements of the worksheet, as data: the rows of the operator sheet and the split
// diagrams of the relation sheet. Values are design twips and points, before scaling.

#include "arithmetic/drill_common.h"
#include "drill/sheet.h"
#include "toolkit/colours.h"
#include "toolkit/pictures.h"
#include "toolkit/screen_names.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Arithmetic {

// The controls of one problem, in the order they are stacked (later ones lie on top).
enum class RowControl : std::size_t { Cell, Num, Chk, Batu, A, Cal, B, Equ, Ans, Count };
// The controls that exist once.
enum class SingleControl : std::size_t {
    Title,
    Score,
    Ten,
    Back,
    Image1,
    Image2,
    Image3,
    Image4,
    Again, // まちがえた もんだいを もういちど
    Count
};

inline constexpr std::size_t kSheetRows = Module1::kProblemCount;
inline constexpr std::size_t kRowControls = static_cast<std::size_t>(RowControl::Count);
inline constexpr std::size_t kSingleControls = static_cast<std::size_t>(SingleControl::Count);
inline constexpr std::size_t kImages = 4;

struct RowOrigin {
    int x = 0;
    int y = 0;
};

// Colours are 0x00BBGGRR.
struct WorksheetLook {
    Toolkit::BgrColor background;
    Toolkit::BgrColor numberColor;
    Toolkit::BgrColor operandAColor;
    Toolkit::BgrColor operandBColor;
    Toolkit::BgrColor answerColor;
    Toolkit::BgrColor signColor;     // operator and equals marks
    Toolkit::BgrColor tenColor;      // the word after the score
    Toolkit::BgrColor cellColor;     // the square behind each problem, where there is one
    Toolkit::BgrColor backFaceColor; // the return button
    bool operandBorder;              // operand boxes drawn with a frame
    bool tallyFixedBold;             // tally in the bold fixed-pitch face, else proportional
};

struct WorksheetLayout {
    const QString* screen; // in the table of screen names
    const char* backCaption;
    const char* operandAName; // what a screen reader says for the operand boxes
    const char* operandBName;
    int clientWidth;
    int clientHeight;
    WorksheetLook look;
    std::array<DesignBox, kRowControls> row;        // offsets from the problem's origin
    std::array<RowOrigin, kSheetRows> origins;      // scaled together with the offsets
    std::array<DesignBox, kSingleControls> singles; // Image boxes of width 0 do not exist
    std::array<Toolkit::PictureId, kImages> pictures;

    constexpr const DesignBox& Row(RowControl c) const { return row[static_cast<std::size_t>(c)]; }
    constexpr const DesignBox& Single(SingleControl c) const {
        return singles[static_cast<std::size_t>(c)];
    }
    // The design box of control c of problem k, origin included.
    constexpr DesignBox RowBox(RowControl c, std::size_t k) const {
        DesignBox b = Row(c);
        b.left += origins[k].x;
        b.top += origins[k].y;
        return b;
    }
};

// プリント: one row per problem, top to bottom.
extern const WorksheetLayout kOperatorWorksheet;
// プリント1: the relation sheet, ten split diagrams in three bands.
extern const WorksheetLayout kRelationWorksheet;

} // namespace Arithmetic
