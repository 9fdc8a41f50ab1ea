#include "number/picture_grid.h"

#include "drill/random_source.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/platform.h"

#include <algorithm>
#include <cmath>

namespace Number {

void ShapeWindow(Toolkit::Screen& screen, const DrillWindow& window) {
    screen.setWindowTitle(QString::fromUtf8(window.caption));
    screen.SetClientSizeTwips(window.width, window.height,
                              window.fixedBorder ? Toolkit::Screen::Border::Fixed
                                                 : Toolkit::Screen::Border::Sizable);
    screen.SetCentred(window.fixedBorder);
    if (window.background) {
        screen.SetBackgroundBgr(*window.background);
    }
    if (window.readAs != nullptr) {
        screen.setAccessibleName(QString::fromUtf8(window.readAs));
    }
}

NextAndStop NewNextAndStop(QWidget* parent, const QRect& nextTwips, int pitch, double points) {
    const struct {
        const char16_t* caption;
        const char* name;
        Toolkit::BgrColor face;
    } kinds[] = {{u"つぎ", "Command1", Toolkit::kPaleBlue},
                 {u"やめる", "Command2", Toolkit::kPaleMagenta}};
    std::array<Toolkit::CommandButton*, 2> made{};
    for (std::size_t i = 0; i < made.size(); ++i) {
        made[i] = new Toolkit::CommandButton(parent, QString::fromUtf16(kinds[i].caption),
                                             QLatin1String(kinds[i].name));
        made[i]->setFont(Toolkit::ProportionalGothic(points));
        made[i]->SetFaceColor(Toolkit::Bgr(kinds[i].face));
        Toolkit::Place(made[i], nextTwips.translated(pitch * static_cast<int>(i), 0));
    }
    return {made[0], made[1]};
}

QFont NumberCaptionFont(std::size_t index) {
    QFont font = Toolkit::ProportionalGothic(48);
    if (index < kNumberTexts.size() && QString::fromUtf16(kNumberTexts[index]).size() > 1) {
        font.setStretch(70);
    }
    return font;
}

Palette NewPalette(QWidget* parent, const char* base,
                   const std::array<Toolkit::PictureId, 5>& pictures, int blank,
                   const std::array<TwipsPoint, kPaletteMembers>& at, int size) {
    Palette palette{};
    std::size_t next = 0;
    for (int i = 0; i < kPaletteMembers; ++i) {
        const auto u = static_cast<std::size_t>(i);
        palette[u] = new Toolkit::ImageBox(parent, Toolkit::IndexedName(base, i));
        if (i != blank && next < pictures.size()) {
            palette[u]->SetPicture(Toolkit::GetPicture(pictures[next++]));
        }
        Toolkit::Place(palette[u], at[u].left, at[u].top, size, size);
    }
    return palette;
}

void NewPictures(std::span<Toolkit::ImageBox*> into, QWidget* parent, const char* base, int first,
                 std::span<const TwipsPoint> at, int size) {
    for (std::size_t i = 0; i < into.size() && i < at.size(); ++i) {
        into[i] =
            new Toolkit::ImageBox(parent, Toolkit::IndexedName(base, first + static_cast<int>(i)));
        Toolkit::Place(into[i], at[i].left, at[i].top, size, size);
    }
}

QRect Around(std::span<const TwipsPoint> corners, int size, int margin) {
    if (corners.empty()) {
        return {};
    }
    int left = corners[0].left, top = corners[0].top;
    int right = left + size, bottom = top + size;
    for (const TwipsPoint& at : corners) {
        left = std::min(left, at.left);
        top = std::min(top, at.top);
        right = std::max(right, at.left + size);
        bottom = std::max(bottom, at.top + size);
    }
    return {left - margin, top - margin, right - left + 2 * margin, bottom - top + 2 * margin};
}

std::vector<int> PlaceCopies(const std::function<Toolkit::ImageBox*(int)>& cell,
                             const Placement& where, int count, const Toolkit::Picture& picture,
                             const Toolkit::ImageBox& blank) {
    const int copies = std::clamp(count, 0, std::max(where.last - where.first + 1, 0));
    std::vector<int> placed;
    placed.reserve(static_cast<std::size_t>(copies));
    for (int i = 0; i < copies; ++i) {
        int c = where.first + i;
        if (where.random) {
            // A draw that meets a filled cell is simply repeated; clamped so no draw leaves the
            // grid.
            do {
                c = std::clamp<int>(Module1::RandomBetween(where.first, where.last), where.first,
                                    where.last);
            } while (!cell(c)->HoldsSameAs(blank));
        }
        cell(c)->SetPicture(picture);
        placed.push_back(c);
    }
    return placed;
}

void MoveToSlot(Toolkit::ImageBox* flying, Toolkit::ImageBox* cell, Toolkit::ImageBox* slot,
                const Toolkit::Picture& target, bool pumpEvents) {
    const double tpp = Toolkit::kTwipsPerPixel;
    double left = cell->x() * tpp;
    double top = cell->y() * tpp;
    flying->setGeometry(cell->geometry());
    flying->SetPicture(target);
    flying->show();
    flying->raise();
    // One tenth of the way per step, rounded toward minus infinity as 16-bit twips.
    const auto dy = static_cast<std::int16_t>(std::floor((top - slot->y() * tpp) / 10.0));
    const auto dx = static_cast<std::int16_t>(std::floor((left - slot->x() * tpp) / 10.0));
    cell->SetPicture(nullptr);
    for (int step = 0; step < MoveStep::kSteps; ++step) {
        left -= dx;
        top -= dy;
        flying->move(Toolkit::Px(left), Toolkit::Px(top));
        if (pumpEvents) {
            Toolkit::DoEvents();
        } else {
            flying->repaint();
        }
        Toolkit::Sleep(MoveStep::kPauseMs);
    }
    const QRect lastStep = flying->geometry();
    slot->SetPicture(target);
    flying->SetPicture(nullptr);
    flying->move(0, 0);
    // A sound usually follows and blocks the thread: show the landed picture before it plays.
    if (QWidget* parent = flying->parentWidget()) {
        parent->repaint(lastStep.united(slot->geometry()));
    }
}

QString PictureName(const Toolkit::Picture& picture) {
    for (std::size_t k = 0; picture && k < kFood.size(); ++k) {
        if (picture == Toolkit::GetPicture(kFood[k])) {
            return QString::fromUtf16(kFoodNames[k]);
        }
        if (picture == Toolkit::GetPicture(kFruit[k])) {
            return QString::fromUtf16(kFruitNames[k]);
        }
    }
    return QStringLiteral("なし");
}

} // namespace Number
