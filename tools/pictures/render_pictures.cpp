// Renders the pictures that come from the colour emoji font into PNGs, once, when the program is
// built; the program reads them instead of opening the font at every start.
// The window icon is rendered there too, in the sizes it is sent to the window system. Each
// picture is written as a PNG and as its raw copy, which the program reads first.
//   render_pictures FOLDER
// Without the font nothing is written (the program then draws its stand-ins itself), so a
// build machine without the font never ships stand-ins in place of pictures.

#include "toolkit/pictures.h"
#include "toolkit/raw_image.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

namespace {

// The PNG and its raw copy, which the program reads without decoding; the PNG, read only when
// the raw copy is unusable, is compressed.
bool Save(const QImage& image, const QString& folder, const QString& pngName) {
    const QString png = folder + QLatin1Char('/') + pngName;
    const QString raw = folder + QLatin1Char('/') + Toolkit::RawPictureFileName(pngName);
    if (!image.save(png, "PNG") || !Toolkit::WriteRawImage(image, raw)) {
        std::fprintf(stderr, "render_pictures: cannot write %s\n", qPrintable(png));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_pictures FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "render_pictures: cannot make %s\n", argv[1]);
        return 1;
    }
    Q_INIT_RESOURCE(icon);
    const QIcon icon(Toolkit::kProgramIconSvg);
    for (const int size : Toolkit::ProgramIconSizes()) {
        // Rendered as the window system is sent it; a build that cannot read the SVG leaves
        // the program to read it itself.
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        if (pixmap.size() == QSize(size, size) &&
            !Save(pixmap.toImage(), folder, Toolkit::ProgramIconFileName(size))) {
            return 1;
        }
    }
    if (!Toolkit::HaveEmojiFont()) {
        std::fprintf(stderr, "render_pictures: no colour emoji font; the program will draw the "
                             "pictures itself\n");
        return 0;
    }
    for (const Toolkit::PictureId id : Toolkit::FontPictures()) {
        if (!Save(Toolkit::DrawPicture(id), folder, Toolkit::PictureFileName(id))) {
            return 1;
        }
    }
    return 0;
}
