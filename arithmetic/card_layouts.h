#pragma once
// The two layouts of the card drill, カード (a problem as one line) and カード1 (a problem as a
// split diagram), in design twips and points before scaling.

#include "arithmetic/drill_common.h"
#include "toolkit/colours.h"
#include "toolkit/screen_names.h"

#include <cstdint>

namespace Arithmetic {

// Problem i of the list sits at its cell's offset: (i / 5) steps of `groupStep` plus
// (i mod 5) steps of `rowStep`.
struct CardStep {
    int dx, dy;
};

struct CardListCell {
    DesignBox chk, num, a, cal, b, equ, ans, batu;
    DesignBox shape3; // width 0: the layout has no cell squares
};

struct CardSingles {
    DesignBox label1, tokuten, ten, num, a, cal, b, equ, ans, shape1, shape2, command1;
    DesignBox image1, image2, image3, image4;
    DesignBox again; // まちがえた もんだいを もういちど (Command2)
};

// Colours are 0x00BBGGRR.
struct CardColours {
    Toolkit::BgrColor operandA; // Text_a, every member
    Toolkit::BgrColor listB;    // Text_b(0..9)
    Toolkit::BgrColor listAns;  // Text_ans(0..9)
    Toolkit::BgrColor marks;    // Label_cal and Label_equ, every member
    bool proportionalMarks;     // Label_cal(0..9) and Label_equ(0..9) in the proportional face
    int fixedEquException;      // the one Label_equ member that keeps the fixed face, or -1
    Toolkit::BgrColor backFace; // もどる (Command1)
    bool starOnBack;
};

struct CardLayout {
    const QString* screen; // in the table of screen names
    // What a screen reader calls the two given numbers of a problem.
    const char* operandAName;
    const char* operandBName;
    int clientWidth, clientHeight;
    CardStep groupStep, rowStep;
    CardListCell cell;
    CardSingles single;
    CardColours colours;
};

inline constexpr CardLayout kCardLayout{
    .screen = &Toolkit::kCardScreen,
    .operandAName = "ひとつめの かず",
    .operandBName = "ふたつめの かず",
    .clientWidth = 12630,
    .clientHeight = 10245,
    .groupStep = {5800, 0},
    .rowStep = {0, 800},
    .cell =
        {
            .chk = {480, 850, 750, 750, 36},
            .num = {350, 1000, 700, 700, 30},
            .a = {1300, 1000, 700, 700, 28},
            .cal = {2100, 1000, 700, 700, 36},
            .b = {2900, 1000, 700, 700, 28},
            .equ = {3700, 1000, 700, 700, 36},
            .ans = {4500, 1000, 700, 700, 28},
            .batu = {5300, 1300, 600, 480, 10},
            .shape3 = {0, 0, 0, 0},
        },
    .single =
        {
            .label1 = {2000, 120, 10000, 615, 28},
            .tokuten = {9480, 6000, 2055, 1335, 72},
            .ten = {10920, 7440, 1455, 735, 36},
            .num = {1080, 6000, 1095, 735, 36},
            .a = {1320, 6960, 1575, 1575, 60},
            .cal = {3120, 7200, 735, 975, 48},
            .b = {4080, 6960, 1575, 1575, 60},
            .equ = {5880, 7200, 735, 855, 48},
            .ans = {6840, 6960, 1575, 1575, 60},
            .shape1 = {240, 5880, 8895, 3975},
            .shape2 = {600, 7440, 375, 495},
            .command1 = {10920, 8640, 1095, 1095},
            .image1 = {1440, 9330, 975, 525},
            .image2 = {5070, 8820, 825, 495},
            .image3 = {2520, 5550, 1215, 375},
            .image4 = {7200, 6120, 975, 855},
            .again = {9240, 8640, 1590, 1095, 14},
        },
    .colours =
        {
            .operandA = Toolkit::kBlack,
            .listB = Toolkit::kBlack,
            .listAns = Toolkit::kBlack,
            .marks = Toolkit::kBlack,
            .proportionalMarks = false,
            .fixedEquException = -1,
            .backFace = Toolkit::kPaleGreen,
            .starOnBack = true,
        },
};

inline constexpr CardLayout kRelationCardLayout{
    .screen = &Toolkit::kRelationCardScreen,
    .operandAName = "ぜんぶの かず",
    .operandBName = "わけた かず",
    .clientWidth = 13605,
    .clientHeight = 10950,
    .groupStep = {0, 2600},
    .rowStep = {2500, 0},
    .cell =
        {
            .chk = {450, 810, 750, 750, 36},
            .num = {315, 990, 700, 700, 30},
            .a = {1215, 1395, 700, 700, 28},
            .cal = {720, 1890, 600, 600, 36},
            .b = {495, 2500, 700, 700, 28},
            .equ = {1800, 1935, 700, 700, 36},
            .ans = {1980, 2500, 700, 700, 28},
            .batu = {450, 1575, 600, 480, 10},
            .shape3 = {360, 945, 2400, 2400},
        },
    .single =
        {
            .label1 = {2000, 120, 10000, 615, 28},
            .tokuten = {10080, 6390, 2055, 1335, 72},
            .ten = {11610, 7875, 1455, 735, 36},
            .num = {1845, 6975, 1095, 735, 36},
            .a = {4050, 6530, 1575, 1575, 60},
            .cal = {3375, 7700, 735, 975, 48},
            .b = {2430, 8465, 1575, 1575, 60},
            .equ = {5670, 7700, 735, 855, 48},
            .ans = {5805, 8465, 1575, 1575, 60},
            .shape1 = {450, 6300, 8940, 4335},
            .shape2 = {855, 8280, 375, 495},
            .command1 = {11700, 9270, 1095, 1095},
            .image1 = {1125, 10035, 975, 525},
            .image2 = {7200, 7335, 825, 495},
            .image3 = {9810, 9495, 1215, 375},
            .image4 = {7785, 9765, 975, 855},
            .again = {9570, 7860, 1950, 1410, 14},
        },
    .colours =
        {
            .operandA = Toolkit::kOrange,
            .listB = Toolkit::kBlue,
            .listAns = Toolkit::kBlue,
            .marks = Toolkit::kGreen,
            .proportionalMarks = true,
            .fixedEquException = 1,
            .backFace = Toolkit::kPaleOrange,
            .starOnBack = false,
        },
};

// The design offset of problem i's cell.
constexpr CardStep CellOffset(const CardLayout& layout, int i) {
    return {layout.groupStep.dx * (i / 5) + layout.rowStep.dx * (i % 5),
            layout.groupStep.dy * (i / 5) + layout.rowStep.dy * (i % 5)};
}

} // namespace Arithmetic
