#pragma once
// Shared pictures, drawn once from the colour emoji font; plain drawn stand-ins when the font is
// missing. A picture's identity is the object: every control given PictureId::Apple shows the
// same one.

#include <QPixmap>
#include <QString>
#include <memory>

namespace Toolkit {

using Picture = std::shared_ptr<const QPixmap>;

enum class PictureId {
    // food of the counting and how-many button drills
    RiceBall, IceCream, Cupcake, Chocolate, Sandwich,
    // fruit of the typed how-many drills
    Strawberry, Apple, Mandarin, Grapes, Bananas,
    // decorations
    Crab, Fish, Crocodile, Penguin, Star, Robot, SteamTrain, SailingBoat, Lion, Butterfly,
    ShootingStar, Carnation, GradeBook, Rabbit, Bear, Cat, Dog, Sun, Flower, Rainbow, Balloon,
    // marks
    RedCircle, RedCross,
};

Picture GetPicture(PictureId id);
// True when the emoji font was found (otherwise stand-ins are drawn).
bool HaveEmojiFont();

} // namespace Toolkit
