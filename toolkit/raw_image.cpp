/*
 * Stores pictures as a fixed header followed by bare pixel rows, and on loading rejects anything
 * that does not match exactly. Writing converts, swaps to file order and then saves; reading
 * checks length and header, fills the image, swaps back and only then inspects the pixels. Failure
 * comes back as a null image or false, with no reason given.
 */
#include "toolkit/raw_image.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <array>
#include <cstdint>

namespace Toolkit {

namespace {

constexpr std::array<char, 4> kTag{'S', 'P', 'I', 'X'};
constexpr std::uint32_t kByteOrderMark = 0x01020304;
constexpr qint64 kHeaderBytes = 16;

// As stored: the numbers little-endian.
struct Header {
    std::array<char, 4> tag;
    quint32_le byteOrder;
    quint32_le width;
    quint32_le height;
};
static_assert(sizeof(Header) == kHeaderBytes);

// Between the file's little-endian pixels and the machine's own, in place; nothing to do on a
// little-endian machine.
void SwapToOrFromLittleEndian(QImage& image) {
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            qToLittleEndian<quint32>(row, image.width(), row);
        }
    }
}

// Needs pixels in machine order, so it runs after the swap. With alpha 128, red 128 passes and red
// 129 rejects the whole image; alpha 0 allows only zero colours.
bool ValidPremultiplied(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(row[x]);
            if (qRed(row[x]) > a || qGreen(row[x]) > a || qBlue(row[x]) > a) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

QImage ReadRawImage(const QString& path, QSize size) {
    QFile file(path);
    if (size.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const qint64 pixelBytes = image.sizeInBytes();
    Header header{};
    // Order matters: a 2 by 3 picture must be 16 + 24 = 40 bytes long, and reading the header
    // moves the file on to the pixels. The stride test ensures unpadded rows, so one read fills
    // them all; it also rejects an image whose allocation failed, as its stride is 0.
    if (file.size() != kHeaderBytes + pixelBytes ||
        file.read(reinterpret_cast<char*>(&header), kHeaderBytes) != kHeaderBytes ||
        header.tag != kTag || header.byteOrder != kByteOrderMark ||
        header.width != static_cast<std::uint32_t>(size.width()) ||
        header.height != static_cast<std::uint32_t>(size.height()) ||
        image.bytesPerLine() != size.width() * 4 ||
        file.read(reinterpret_cast<char*>(image.bits()), pixelBytes) != pixelBytes) {
        return {};
    }
    SwapToOrFromLittleEndian(image);
    if (!ValidPremultiplied(image)) {
        return {};
    }
    return image;
}

bool WriteRawImage(const QImage& image, const QString& path) {
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) {
        return false;
    }
    // The swap writes through scanLine, which detaches, so a caller's image sharing these pixels
    // stays unchanged.
    SwapToOrFromLittleEndian(pixels);
    Header header{};
    header.tag = kTag;
    header.byteOrder = kByteOrderMark;
    header.width = static_cast<std::uint32_t>(pixels.width());
    header.height = static_cast<std::uint32_t>(pixels.height());
    // Data goes to a temporary file until commit, so an early return leaves an existing file at
    // path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(&header), kHeaderBytes) != kHeaderBytes) {
        return false;
    }
    for (int y = 0; y < pixels.height(); ++y) {
        const qint64 row = pixels.width() * 4;
        if (file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), row) != row) {
            return false;
        }
    }
    return file.commit();
}

} // namespace Toolkit
