#pragma once
// Pictures stored as raw premultiplied pixels, as the painter draws them: read with one call
// and shown without decoding or converting. The file is a 16-byte header (the tag "SPIX", a
// byte-order mark, the width and the height, each four bytes in the machine's order) and then
// the rows of 32-bit premultiplied ARGB pixels.

#include <QImage>
#include <QSize>
#include <QString>

namespace Toolkit {

// The file's picture when it is a whole raw picture of this size in this machine's byte order
// with valid premultiplied pixels; a null image otherwise.
QImage ReadRawImage(const QString& path, QSize size);
// Writes the image, converted to premultiplied pixels; false when it cannot be written.
bool WriteRawImage(const QImage& image, const QString& path);

} // namespace Toolkit
