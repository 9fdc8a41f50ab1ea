#pragma once
// What the number drills share: the window, the picture palettes, the grids of picture cells,
// the placing of the copies into the grid, the picture move, the number captions and the
// つぎ/やめる pair, so that the counting game and both how-many families are built and filled
// the same way.

#include "toolkit/colours.h"
#include "toolkit/screen.h"
#include "toolkit/widgets.h"

#include <QFont>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace Number {

// The window of a number drill.
struct DrillWindow {
    const char* caption;
    bool fixedBorder; // fixed and centred, or sizable and placed by the window system
    std::optional<Toolkit::BgrColor> background; // none: the system's default
    int width;                                   // design client size in twips
    int height;
    // What a screen reader calls the window where its caption does not say ("Form1").
    const char* readAs = nullptr;
};
void ShapeWindow(Toolkit::Screen& screen, const DrillWindow& window);

struct TwipsPoint {
    int left;
    int top;
};

// A grid cell, a slot and the flying picture are all this square.
inline constexpr int kPictureTwips = 1005;

// The palette of the counting game and the how-many button drills.
inline constexpr std::array<Toolkit::PictureId, 5> kFood = {
    Toolkit::PictureId::RiceBall, Toolkit::PictureId::IceCream, Toolkit::PictureId::Cupcake,
    Toolkit::PictureId::Chocolate, Toolkit::PictureId::Sandwich};
// What each of them is called, for a screen reader.
inline constexpr std::array<const char16_t*, 5> kFoodNames = {
    u"おにぎり", u"アイスクリーム", u"カップケーキ", u"チョコレート", u"サンドイッチ"};
// The palette of the typed how-many drills.
inline constexpr std::array<Toolkit::PictureId, 5> kFruit = {
    Toolkit::PictureId::Strawberry, Toolkit::PictureId::Apple, Toolkit::PictureId::Mandarin,
    Toolkit::PictureId::Grapes, Toolkit::PictureId::Bananas};
inline constexpr std::array<const char16_t*, 5> kFruitNames = {u"いちご", u"りんご", u"みかん",
                                                               u"ぶどう", u"バナナ"};

// What a picture of the food or the fruit is called; "なし" for the blank or another picture.
QString PictureName(const Toolkit::Picture& picture);

// The number captions over the ten slots.
inline constexpr std::array<const char16_t*, 10> kNumberTexts = {u"１", u"２", u"３", u"４", u"５",
                                                                 u"６", u"７", u"８", u"９", u"10"};

// "つぎ" (Command1) and, pitch twips to its right, "やめる" (Command2), in their colours.
struct NextAndStop {
    Toolkit::CommandButton* next;
    Toolkit::CommandButton* stop;
};
NextAndStop NewNextAndStop(QWidget* parent, const QRect& nextTwips, int pitch, double points);

// The 48-point face of caption index. The two-digit "10" is drawn narrower, so that it fits
// over its slot and does not run into the "９" beside it.
QFont NumberCaptionFont(std::size_t index);

inline constexpr int kPaletteMembers = 6;
using Palette = std::array<Toolkit::ImageBox*, kPaletteMembers>;

// Six corners in a row, pitch twips apart.
constexpr std::array<TwipsPoint, kPaletteMembers> PaletteRow(int left, int top, int pitch) {
    std::array<TwipsPoint, kPaletteMembers> row{};
    for (int i = 0; i < kPaletteMembers; ++i) {
        row[static_cast<std::size_t>(i)] = {left + pitch * i, top};
    }
    return row;
}

// The palette base(0..5): member blank holds no picture and empties a cell, the others hold
// pictures in order; each a square of size twips.
Palette NewPalette(QWidget* parent, const char* base,
                   const std::array<Toolkit::PictureId, 5>& pictures, int blank,
                   const std::array<TwipsPoint, kPaletteMembers>& at, int size);

// Fills into with image boxes named base(first), base(first + 1)…, squares of size twips at
// the corners of at (which holds at least as many).
void NewPictures(std::span<Toolkit::ImageBox*> into, QWidget* parent, const char* base, int first,
                 std::span<const TwipsPoint> at, int size = kPictureTwips);

// The box around equal squares at the corners, widened by margin on every side.
QRect Around(std::span<const TwipsPoint> corners, int size, int margin);

// Where the copies go: in order from cell first, or each drawn among first..last until the draw
// meets a cell that holds the blank. Either way no copy lies outside first..last.
struct Placement {
    bool random;
    int first;
    int last;
};

// Gives count copies of picture to cells and returns their indices in the order placed.
// cell(i) is the box of cell index i. A count beyond the cells first..last is cut to them, so
// the placement always ends.
std::vector<int> PlaceCopies(const std::function<Toolkit::ImageBox*(int)>& cell,
                             const Placement& where, int count, const Toolkit::Picture& picture,
                             const Toolkit::ImageBox& blank);

// The nine-step picture move: the target flies from a grid cell toward its slot, nine tenths of
// the way in nine visible steps, then the slot shows it.
struct MoveStep {
    static constexpr int kSteps = 9;
    static constexpr int kPauseMs = 150;
};

// flying is the spare image (at rest empty and at 0, 0). pumpEvents lets pending events run
// between the steps (the counting game); the how-many drills move without it.
// Positions are read from the widgets (pixels) and stepped in design twips.
void MoveToSlot(Toolkit::ImageBox* flying, Toolkit::ImageBox* cell, Toolkit::ImageBox* slot,
                const Toolkit::Picture& target, bool pumpEvents);

} // namespace Number
