#include "screens/pictures.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace Toolkit {

namespace {

struct PictureSpec {
    PictureId id;
    const char32_t* emoji;
    QRgb standIn; // colour of the drawn stand-in
};

constexpr PictureSpec kSpecs[] = {
    {PictureId::RiceBall, U"\U0001F359", 0xFFFFFFFF},    {PictureId::IceCream, U"\U0001F366", 0xFFF5DEB3},
    {PictureId::Cupcake, U"\U0001F9C1", 0xFFFFB6C1},     {PictureId::Chocolate, U"\U0001F36B", 0xFF7B3F00},
    {PictureId::Sandwich, U"\U0001F96A", 0xFFFFD27F},    {PictureId::Strawberry, U"\U0001F353", 0xFFE0203A},
    {PictureId::Apple, U"\U0001F34E", 0xFFD01010},       {PictureId::Mandarin, U"\U0001F34A", 0xFFFF9A00},
    {PictureId::Grapes, U"\U0001F347", 0xFF7A2E8E},      {PictureId::Bananas, U"\U0001F34C", 0xFFFFE135},
    {PictureId::Crab, U"\U0001F980", 0xFFE8441E},        {PictureId::Fish, U"\U0001F41F", 0xFF3FA9F5},
    {PictureId::Crocodile, U"\U0001F40A", 0xFF4CAF50},   {PictureId::Penguin, U"\U0001F427", 0xFF202020},
    {PictureId::Star, U"\u2B50", 0xFFFFD700},            {PictureId::Robot, U"\U0001F916", 0xFF9E9E9E},
    {PictureId::SteamTrain, U"\U0001F682", 0xFF8B0000},  {PictureId::SailingBoat, U"\u26F5", 0xFF1E88E5},
    {PictureId::Lion, U"\U0001F981", 0xFFE0A030},        {PictureId::Butterfly, U"\U0001F98B", 0xFF2196F3},
    {PictureId::ShootingStar, U"\U0001F320", 0xFF3949AB}, {PictureId::Carnation, U"\U0001F337", 0xFFE91E63},
    {PictureId::GradeBook, U"\U0001F4DD", 0xFFFFF8E1},   {PictureId::Rabbit, U"\U0001F430", 0xFFF8BBD0},
    {PictureId::Bear, U"\U0001F43B", 0xFF8D6E63},        {PictureId::Cat, U"\U0001F431", 0xFFFFCC80},
    {PictureId::Dog, U"\U0001F436", 0xFFD7CCC8},         {PictureId::Sun, U"\u2600\uFE0F", 0xFFFFC107},
    {PictureId::Flower, U"\U0001F33C", 0xFFFFEB3B},      {PictureId::Rainbow, U"\U0001F308", 0xFFAB47BC},
    {PictureId::Balloon, U"\U0001F388", 0xFFF44336},     {PictureId::RedCircle, nullptr, 0xFFFF0000},
    {PictureId::RedCross, nullptr, 0xFFFF0000},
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

QPixmap DrawEmoji(const PictureSpec& spec) {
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

} // namespace

bool HaveEmojiFont() { return !EmojiFamily().isEmpty(); }

Picture GetPicture(PictureId id) {
    static QHash<int, Picture> cache;
    const int key = static_cast<int>(id);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    for (const PictureSpec& spec : kSpecs) {
        if (spec.id == id) {
            Picture picture = std::make_shared<const QPixmap>(
                spec.emoji == nullptr ? DrawMark(id) : DrawEmoji(spec));
            cache.insert(key, picture);
            return picture;
        }
    }
    return nullptr;
}

} // namespace Toolkit
