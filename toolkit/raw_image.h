#pragma once
// Pictures stored as raw premultiplied pixels, as the painter draws them: read with one call
// and shown without decoding (on a little-endian machine without converting either). The file
// is a 16-byte header (the tag "SPIX", the mark 0x01020304, the width and the height) and then
// the rows of 32-bit premultiplied ARGB pixels; every number is little-endian whatever machine
// wrote it, so the shipped files suit every architecture.

#include <QImage>
#include <QSize>
#include <QString>

namespace Toolkit {

// The file's picture when it is a whole raw picture of this size with valid premultiplied
// pixels; a null image otherwise.
QImage ReadRawImage(const QString& path, QSize size);
// Writes the image, converted to premultiplied pixels; false when it cannot be written.
bool WriteRawImage(const QImage& image, const QString& path);

} // namespace Toolkit
