#include "toolkit/pictures.h"

#include "settings/data_folder.h"
#include "toolkit/platform.h"
#include "toolkit/raw_image.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

namespace Toolkit {

namespace {

struct PictureSource {
    PictureId id;
    const char32_t* emoji;
    QRgb standIn;     // colour of the drawn stand-in
    const char* file; // the PNG's name without ".png"; none for a mark
};

constexpr PictureSource kPictureSources[] = {
    {PictureId::RiceBall, U"\U0001F359", 0xFFFFFFFF, "rice_ball"},
    {PictureId::IceCream, U"\U0001F366", 0xFFF5DEB3, "ice_cream"},
    {PictureId::Cupcake, U"\U0001F9C1", 0xFFFFB6C1, "cupcake"},
    {PictureId::Chocolate, U"\U0001F36B", 0xFF7B3F00, "chocolate"},
    {PictureId::Sandwich, U"\U0001F96A", 0xFFFFD27F, "sandwich"},
    {PictureId::Strawberry, U"\U0001F353", 0xFFE0203A, "strawberry"},
    {PictureId::Apple, U"\U0001F34E", 0xFFD01010, "apple"},
    {PictureId::Mandarin, U"\U0001F34A", 0xFFFF9A00, "mandarin"},
    {PictureId::Grapes, U"\U0001F347", 0xFF7A2E8E, "grapes"},
    {PictureId::Bananas, U"\U0001F34C", 0xFFFFE135, "bananas"},
    {PictureId::Crab, U"\U0001F980", 0xFFE8441E, "crab"},
    {PictureId::Fish, U"\U0001F41F", 0xFF3FA9F5, "fish"},
    {PictureId::Crocodile, U"\U0001F40A", 0xFF4CAF50, "crocodile"},
    {PictureId::Penguin, U"\U0001F427", 0xFF202020, "penguin"},
    {PictureId::Star, U"\u2B50", 0xFFFFD700, "star"},
    {PictureId::Robot, U"\U0001F916", 0xFF9E9E9E, "robot"},
    {PictureId::SteamTrain, U"\U0001F682", 0xFF8B0000, "steam_train"},
    {PictureId::SailingBoat, U"\u26F5", 0xFF1E88E5, "sailing_boat"},
    {PictureId::Lion, U"\U0001F981", 0xFFE0A030, "lion"},
    {PictureId::Butterfly, U"\U0001F98B", 0xFF2196F3, "butterfly"},
    {PictureId::ShootingStar, U"\U0001F320", 0xFF3949AB, "shooting_star"},
    {PictureId::Carnation, U"\U0001F337", 0xFFE91E63, "carnation"},
    {PictureId::GradeBook, U"\U0001F4DD", 0xFFFFF8E1, "grade_book"},
    {PictureId::Rabbit, U"\U0001F430", 0xFFF8BBD0, "rabbit"},
    {PictureId::Bear, U"\U0001F43B", 0xFF8D6E63, "bear"},
    {PictureId::Cat, U"\U0001F431", 0xFFFFCC80, "cat"},
    {PictureId::Dog, U"\U0001F436", 0xFFD7CCC8, "dog"},
    {PictureId::Sun, U"\u2600\uFE0F", 0xFFFFC107, "sun"},
    {PictureId::Flower, U"\U0001F33C", 0xFFFFEB3B, "flower"},
    {PictureId::Rainbow, U"\U0001F308", 0xFFAB47BC, "rainbow"},
    {PictureId::Balloon, U"\U0001F388", 0xFFF44336, "balloon"},
    {PictureId::RedCircle, nullptr, 0xFFFF0000, nullptr},
    {PictureId::RedCross, nullptr, 0xFFFF0000, nullptr},
};

constexpr int kSize = 128;

QString EmojiFamily() {
    static const QString family = [] {
        for (const QString& f : QFontDatabase::families()) {
            if (f.contains(QStringLiteral("Color Emoji"), Qt::CaseInsensitive)) {
                return f;
            }
        }
        return QString();
    }();
    return family;
}

QPixmap DrawMark(PictureId id) {
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF, 0, 0), kSize / 9, Qt::SolidLine, Qt::RoundCap));
    if (id == PictureId::RedCircle) {
        p.drawEllipse(QRectF(kSize * 0.1, kSize * 0.1, kSize * 0.8, kSize * 0.8));
    } else {
        p.drawLine(QPointF(kSize * 0.15, kSize * 0.15), QPointF(kSize * 0.85, kSize * 0.85));
        p.drawLine(QPointF(kSize * 0.85, kSize * 0.15), QPointF(kSize * 0.15, kSize * 0.85));
    }
    return pix;
}

QPixmap DrawEmoji(const PictureSource& spec) {
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString family = EmojiFamily();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPixelSize(kSize * 7 / 8);
        p.setFont(font);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QString::fromUcs4(spec.emoji));
        return pix;
    }
    // Stand-in: a coloured disc with a darker rim, one colour per picture.
    const QColor fill = QColor::fromRgba(spec.standIn);
    p.setBrush(fill);
    p.setPen(QPen(fill.darker(160), 6));
    p.drawEllipse(QRectF(10, 10, kSize - 20, kSize - 20));
    p.setBrush(QColor(255, 255, 255, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(kSize * 0.3, kSize * 0.22, kSize * 0.22, kSize * 0.16));
    return pix;
}

const PictureSource* FindPictureSource(PictureId id) {
    for (const PictureSource& spec : kPictureSources) {
        if (spec.id == id) {
            return &spec;
        }
    }
    return nullptr;
}

QPixmap Draw(const PictureSource& spec) {
    return spec.emoji == nullptr ? DrawMark(spec.id) : DrawEmoji(spec);
}

constexpr int kIconSizes[] = {16, 32, 64, 128}; // those the X11 window icon is sent in

// The square picture of this size from the folder's file: its raw copy when usable, else the
// PNG; a null image when neither can stand in for the drawing.
QImage ReadPictureImage(const QString& folder, const QString& pngName, int size = kSize) {
    const QString png = folder + QLatin1Char('/') + pngName;
    QImage raw =
        ReadRawImage(folder + QLatin1Char('/') + RawPictureFileName(pngName), QSize(size, size));
    if (!raw.isNull()) {
        return raw;
    }
    if (!QFileInfo::exists(png)) {
        return {}; // drawn instead, without a decoder's complaint about a file that is not there
    }
    QImageReader reader(png, "png");
    // Guessing the format would load every image plugin of the system to ask it first.
    reader.setAutoDetectImageFormat(false);
    if (reader.size() != QSize(size, size)) {
        return {};
    }
    QImage image = reader.read();
    return image.size() == QSize(size, size) ? image : QImage();
}

QImage ReadPictureFile(const PictureSource& spec, const QString& folder) {
    return spec.file == nullptr ? QImage() : ReadPictureImage(folder, PictureFileName(spec.id));
}

// Pictures being read on another thread; GetPicture takes them from here.
struct ReadAhead {
    std::vector<PictureId> ids;
    std::future<std::vector<QImage>> images;
    std::vector<QImage> read; // the images once read; a taken one is null
};

ReadAhead& Ahead() {
    static ReadAhead ahead;
    return ahead;
}

// The pictures read ahead, waiting for the reading when wait is set; nullptr while they are
// still being read and wait is not set.
std::vector<QImage>* ReadAheadImages(bool wait) {
    ReadAhead& ahead = Ahead();
    if (ahead.images.valid()) {
        if (!wait && ahead.images.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return nullptr;
        }
        ahead.read = ahead.images.get();
    }
    return &ahead.read;
}

// The picture read ahead, waiting for the reading if need be; null when it was not read ahead.
QImage TakeReadAhead(PictureId id) {
    const ReadAhead& ahead = Ahead();
    std::vector<QImage>& read = *ReadAheadImages(true);
    for (std::size_t i = 0; i < ahead.ids.size() && i < read.size(); ++i) {
        if (ahead.ids[i] == id) {
            return std::exchange(read[i], QImage());
        }
    }
    return {};
}

} // namespace

bool HaveEmojiFont() {
    return !EmojiFamily().isEmpty();
}

std::vector<PictureId> FontPictures() {
    std::vector<PictureId> ids;
    for (const PictureSource& spec : kPictureSources) {
        if (spec.emoji != nullptr) {
            ids.push_back(spec.id);
        }
    }
    return ids;
}

QString PictureFileName(PictureId id) {
    const PictureSource* spec = FindPictureSource(id);
    return spec == nullptr || spec->file == nullptr
               ? QString()
               : QString::fromLatin1(spec->file) + QStringLiteral(".png");
}

QString RawPictureFileName(const QString& pngFileName) {
    QString name = pngFileName;
    if (name.endsWith(QLatin1String(".png"))) {
        name.chop(4);
    }
    return name + QStringLiteral(".argb");
}

QString PictureFolder() {
    return PictureFolderFor(ExecutableDir());
}

QString PictureFolderFor(const QString& programDir) {
    // An installed program reads them from its shipped data, as it does its sounds.
    const QString shipped = Module1::ShippedDataFolder.isEmpty()
                                ? Module1::ShippedDataDirFor(programDir)
                                : Module1::ShippedDataDir();
    return shipped + QStringLiteral("pictures");
}

std::vector<int> ProgramIconSizes() {
    return {std::begin(kIconSizes), std::end(kIconSizes)};
}

QString ProgramIconFileName(int size) {
    return QStringLiteral("window_icon_%1.png").arg(size);
}

QIcon ProgramIcon(const QString& folder) {
    // The SVG costs an image plugin, the SVG library and four renderings at every start.
    QIcon icon;
    for (const int size : kIconSizes) {
        QImage image = ReadPictureImage(folder, ProgramIconFileName(size), size);
        if (image.isNull()) {
            return QIcon(kProgramIconSvg);
        }
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

QImage DrawPicture(PictureId id) {
    const PictureSource* spec = FindPictureSource(id);
    return spec == nullptr ? QImage() : Draw(*spec).toImage();
}

QPixmap LoadPicture(PictureId id, const QString& folder) {
    const PictureSource* spec = FindPictureSource(id);
    if (spec == nullptr) {
        return {};
    }
    // Reading a file spares opening the emoji font, the slowest part of a start.
    QImage image = ReadPictureFile(*spec, folder);
    return image.isNull() ? Draw(*spec) : QPixmap::fromImage(std::move(image));
}

void ReadPicturesAhead(const std::vector<PictureId>& ids) {
    ReadAhead& ahead = Ahead();
    if (ahead.images.valid() || !ahead.ids.empty()) {
        return; // once: the program's first screen
    }
    std::vector<const PictureSource*> specs;
    for (const PictureId id : ids) {
        const PictureSource* spec = FindPictureSource(id);
        if (spec != nullptr && spec->file != nullptr &&
            std::find(ahead.ids.begin(), ahead.ids.end(), id) == ahead.ids.end()) {
            ahead.ids.push_back(id);
            specs.push_back(spec);
        }
    }
    ahead.images = std::async(std::launch::async, [specs, folder = PictureFolder()] {
        std::vector<QImage> images;
        for (const PictureSource* spec : specs) {
            images.push_back(ReadPictureFile(*spec, folder));
        }
        return images;
    });
}

bool PicturesReadAheadReady() {
    const std::vector<QImage>* read = ReadAheadImages(false);
    return read != nullptr && !read->empty() &&
           std::none_of(read->begin(), read->end(), [](const QImage& i) { return i.isNull(); });
}

Picture GetPicture(PictureId id) {
    static QHash<int, Picture> cache;
    const int key = static_cast<int>(id);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    if (FindPictureSource(id) == nullptr) {
        return nullptr;
    }
    QImage ahead = TakeReadAhead(id);
    Picture picture = std::make_shared<const QPixmap>(
        ahead.isNull() ? LoadPicture(id, PictureFolder()) : QPixmap::fromImage(std::move(ahead)));
    cache.insert(key, picture);
    return picture;
}

} // namespace Toolkit
