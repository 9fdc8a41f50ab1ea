#include "arithmetic/worksheet_layout.h"
#include "toolkit/colours.h"

#include <initializer_list>
#include <utility>

namespace Arithmetic {

namespace {

using Toolkit::PictureId;

constexpr std::array<DesignBox, kRowControls>
RowTable(std::initializer_list<std::pair<RowControl, DesignBox>> entries) {
    std::array<DesignBox, kRowControls> table{};
    for (const auto& [control, box] : entries) {
        table[static_cast<std::size_t>(control)] = box;
    }
    return table;
}

constexpr std::array<DesignBox, kSingleControls>
SingleTable(std::initializer_list<std::pair<SingleControl, DesignBox>> entries) {
    std::array<DesignBox, kSingleControls> table{};
    for (const auto& [control, box] : entries) {
        table[static_cast<std::size_t>(control)] = box;
    }
    return table;
}

// One row per problem, 950 twips apart.
constexpr std::array<RowOrigin, kSheetRows> RowsDownward() {
    std::array<RowOrigin, kSheetRows> origins{};
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        origins[k] = {0, 950 * static_cast<int>(k)};
    }
    return origins;
}

// Cells 3000 twips wide: problems 1-4, 5-8 and 9-10 in three bands 3000 twips apart.
constexpr std::array<RowOrigin, kSheetRows> CellsInBands() {
    std::array<RowOrigin, kSheetRows> origins{};
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        const int band = static_cast<int>(k) / 4;
        origins[k] = {3000 * (static_cast<int>(k) - 4 * band), 200 + 3000 * band};
    }
    return origins;
}

} // namespace

constexpr WorksheetLayout kOperatorWorksheetData{
    .screen = &Toolkit::kWorksheetScreen,
    .backCaption = "も ど る",
    .operandAName = "まえの かず",
    .operandBName = "うしろの かず",
    .clientWidth = 12510,
    .clientHeight = 10785,
    .look =
        WorksheetLook{
            .background = Toolkit::kPaleGreen,
            .numberColor = Toolkit::kGreen,
            .operandAColor = Toolkit::kBlack,
            .operandBColor = Toolkit::kBlack,
            .answerColor = Toolkit::kBlack,
            .signColor = Toolkit::kBlack,
            .tenColor = Toolkit::kBlue,
            .cellColor = Toolkit::kPaleGreen,
            .backFaceColor = Toolkit::kRose,
            .operandBorder = false,
            .tallyFixedBold = true,
        },
    .row = RowTable({
        {RowControl::Chk, {400, 500, 800, 800, 42}},
        {RowControl::Num, {300, 950, 700, 700, 24}},
        {RowControl::A, {1500, 900, 720, 720, 36}},
        {RowControl::Cal, {2600, 900, 700, 700, 36}},
        {RowControl::B, {3700, 900, 720, 720, 36}},
        {RowControl::Equ, {4800, 900, 700, 700, 36}},
        {RowControl::Ans, {6000, 835, 850, 850, 36}},
        {RowControl::Batu, {7000, 1450, 1400, 260, 12}},
    }),
    .origins = RowsDownward(),
    .singles = SingleTable({
        {SingleControl::Title, {2000, 120, 10000, 615, 28}},
        {SingleControl::Score, {9000, 4200, 2055, 1575, 72}},
        {SingleControl::Ten, {10560, 6000, 1455, 735, 36}},
        {SingleControl::Back, {11040, 9000, 1095, 1095, 0}},
        {SingleControl::Image1, {8500, 7290, 2025, 960, 0}},
        {SingleControl::Image2, {10350, 1800, 1470, 1275, 0}},
        {SingleControl::Again, {8760, 8700, 2100, 1395, 14}},
    }),
    .pictures = {PictureId::SteamTrain, PictureId::SailingBoat, PictureId::Star, PictureId::Star},
};

constexpr WorksheetLayout kRelationWorksheetData{
    .screen = &Toolkit::kRelationWorksheetScreen,
    .backCaption = "もどる",
    .operandAName = "ぜんぶの かず",
    .operandBName = "わけた かず",
    .clientWidth = 12810,
    .clientHeight = 10710,
    .look =
        WorksheetLook{
            .background = Toolkit::kPaleSky,
            .numberColor = Toolkit::kGreen,
            .operandAColor = Toolkit::kOrange,
            .operandBColor = Toolkit::kBlue,
            .answerColor = Toolkit::kBlue,
            .signColor = Toolkit::kGreen,
            .tenColor = Toolkit::kBlue,
            .cellColor = Toolkit::kPaleGreen,
            .backFaceColor = Toolkit::kPaleOrange,
            .operandBorder = true,
            .tallyFixedBold = false,
        },
    .row = RowTable({
        {RowControl::Cell, {360, 945, 2400, 2400, 0}},
        {RowControl::Chk, {450, 810, 750, 750, 36}},
        {RowControl::Num, {315, 990, 700, 700, 30}},
        {RowControl::Batu, {450, 1575, 600, 480, 10}},
        {RowControl::A, {1215, 1395, 700, 700, 28}},
        {RowControl::Cal, {720, 1890, 600, 600, 36}},
        {RowControl::Equ, {1800, 1935, 700, 700, 36}},
        {RowControl::B, {495, 2500, 700, 700, 28}},
        {RowControl::Ans, {1980, 2500, 700, 700, 28}},
    }),
    .origins = CellsInBands(),
    .singles = SingleTable({
        {SingleControl::Title, {2000, 120, 10000, 615, 28}},
        {SingleControl::Score, {7605, 7560, 2055, 1335, 72}},
        {SingleControl::Ten, {9000, 9135, 1455, 735, 36}},
        {SingleControl::Back, {11250, 9225, 1095, 1095, 0}},
        {SingleControl::Image2, {10575, 7200, 825, 495, 0}},
        {SingleControl::Image3, {3105, 10305, 1215, 375, 0}},
        {SingleControl::Image4, {7695, 9810, 975, 855, 0}},
        {SingleControl::Again, {10020, 7800, 2100, 1290, 14}},
    }),
    .pictures = {PictureId::Star, PictureId::Fish, PictureId::Crocodile, PictureId::Penguin},
};

static_assert(kOperatorWorksheetData.RowBox(RowControl::Ans, 9).top == 9385);
static_assert(kRelationWorksheetData.origins[4].x == 0 &&
              kRelationWorksheetData.origins[4].y == 3200);
static_assert(kRelationWorksheetData.origins[8].x == 0 &&
              kRelationWorksheetData.origins[8].y == 6200);
static_assert(kRelationWorksheetData.RowBox(RowControl::Ans, 9).left == 4980);
static_assert(kRelationWorksheetData.RowBox(RowControl::Ans, 9).top == 8700);

const WorksheetLayout kOperatorWorksheet = kOperatorWorksheetData;
const WorksheetLayout kRelationWorksheet = kRelationWorksheetData;

} // namespace Arithmetic
