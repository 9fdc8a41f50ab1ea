#pragma once
// Shared pictures. Each is read once from its file in the pictures folder beside the program
// (rendered from the colour emoji font when the program is built): the raw copy (raw_image.h),
// else the PNG; a picture without a usable file is drawn from the font instead, and plain
// stand-ins are drawn when the font is missing too.
// A picture's identity is the object: every control given PictureId::Apple shows the same one.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>
#include <vector>

namespace Toolkit {

using Picture = std::shared_ptr<const QPixmap>;

// clang-format off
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
// clang-format on

Picture GetPicture(PictureId id);
// True when the emoji font was found (otherwise stand-ins are drawn).
bool HaveEmojiFont();

// The pictures drawn from the emoji font, which the build renders into PNGs.
std::vector<PictureId> FontPictures();
// The PNG's file name in the pictures folder ("apple.png"); empty for a drawn mark.
QString PictureFileName(PictureId id);
// The name of a PNG's raw copy, which is read in its place when usable ("apple.argb").
QString RawPictureFileName(const QString& pngFileName);
// The folder GetPicture reads the pictures from: PictureFolderFor(ExecutableDir()).
QString PictureFolder();
// "pictures" in the chosen shipped data, or in the program's own before it is chosen (as the
// window icon is read): beside the program, or an installed program's share/sansu.
QString PictureFolderFor(const QString& programDir);
// The program's window icon, from its SVG (kProgramIconSvg) rendered by the build into a PNG
// (and its raw copy) for each of ProgramIconSizes(), read from folder (PictureFolder() for the
// program); the SVG itself when one is missing or unusable.
inline const QString kProgramIconSvg = QStringLiteral(":/sansu/jp.fumorin.sansu.svg");
QIcon ProgramIcon(const QString& folder);
std::vector<int> ProgramIconSizes();
QString ProgramIconFileName(int size); // "window_icon_16.png"

// Starts reading these pictures' files on another thread, so that the first screen's pictures
// are ready when it has painted; GetPicture takes them from there. Only the first call counts.
void ReadPicturesAhead(const std::vector<PictureId>& ids);
// Whether every picture read ahead is read, usable and not yet taken, so that GetPicture gives
// each at once; false while they are being read, when one must be drawn, or none were read.
bool PicturesReadAheadReady();
// The picture as drawn without its PNG: from the font, a stand-in, or a mark.
QImage DrawPicture(PictureId id);
// The picture from its file in folder, or drawn when none is usable (missing, unreadable or of
// another size). Not cached: GetPicture is.
QPixmap LoadPicture(PictureId id, const QString& folder);

} // namespace Toolkit
