// Pictures: read from the PNGs the build renders, exactly as the font draws them, and drawn
// whenever a PNG cannot stand in for the drawing.

#include "settings/data_folder.h"
#include "toolkit/pictures.h"
#include "toolkit/raw_image.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Toolkit::PictureId;

Q_DECLARE_METATYPE(PictureId)

namespace {

QImage Pixels(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool SameAsDrawn(PictureId id, const QPixmap& loaded) {
    return Pixels(loaded.toImage()) == Pixels(Toolkit::DrawPicture(id));
}

QString PathIn(const QTemporaryDir& dir, PictureId id) {
    return dir.filePath(Toolkit::PictureFileName(id));
}

QString RawPathIn(const QTemporaryDir& dir, PictureId id) {
    return dir.filePath(Toolkit::RawPictureFileName(Toolkit::PictureFileName(id)));
}

QImage Flat(QColor colour, int size = 128) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every picture survives the trip through its PNG pixel for pixel, so a screen looks the
    // same whether it read the PNG or drew the picture.
    void PngIsPixelForPixelTheDrawing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const PictureId id : Toolkit::FontPictures()) {
            QVERIFY(Toolkit::DrawPicture(id).save(PathIn(dir, id), "PNG"));
            QVERIFY2(SameAsDrawn(id, Toolkit::LoadPicture(id, dir.path())),
                     qPrintable(Toolkit::PictureFileName(id)));
        }
    }

    // A readable PNG of the right size is what the program shows.
    void ReadablePngIsShown() {
        QTemporaryDir dir;
        QImage blue(Toolkit::DrawPicture(PictureId::Apple).size(), QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(PathIn(dir, PictureId::Apple), "PNG"));
        QCOMPARE(Pixels(Toolkit::LoadPicture(PictureId::Apple, dir.path()).toImage()),
                 Pixels(blue));
    }

    void UnusablePngIsDrawnInstead_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a PNG") << QByteArray("this is no picture\n");
        QTest::newRow("cut short") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(Qt::red);
        QByteArray smallPng;
        QBuffer buffer(&smallPng);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
        QTest::newRow("another size") << smallPng;
    }
    void UnusablePngIsDrawnInstead() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        if (!content.isEmpty()) {
            QFile file(PathIn(dir, PictureId::Bear));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QPixmap shown = Toolkit::LoadPicture(PictureId::Bear, dir.path());
        QVERIFY(!shown.isNull());
        QVERIFY(SameAsDrawn(PictureId::Bear, shown));
    }

    // The raw copy beside a PNG is what the program shows; reading it needs no decoding.
    void RawCopyIsShownBeforeThePng() {
        QTemporaryDir dir;
        QVERIFY(Flat(Qt::blue).save(PathIn(dir, PictureId::Apple), "PNG"));
        const QImage red = Flat(QColor(200, 0, 0, 128));
        QVERIFY(Toolkit::WriteRawImage(red, RawPathIn(dir, PictureId::Apple)));
        QCOMPARE(Pixels(Toolkit::LoadPicture(PictureId::Apple, dir.path()).toImage()), Pixels(red));
        // Alone, without its PNG, too.
        QVERIFY(QFile::remove(PathIn(dir, PictureId::Apple)));
        QCOMPARE(Pixels(Toolkit::LoadPicture(PictureId::Apple, dir.path()).toImage()), Pixels(red));
    }

    void UnusableRawCopyGivesWayToThePng_data() {
        QTest::addColumn<int>("at");           // byte to change; -1 to cut the file short
        QTest::addColumn<QByteArray>("bytes"); // what it becomes
        QTest::addColumn<int>("size");         // the side of the picture written
        QTest::newRow("cut short") << -1 << QByteArray() << 128;
        QTest::newRow("empty") << 0 << QByteArray() << 0;
        QTest::newRow("another tag") << 0 << QByteArray("X") << 128;
        QTest::newRow("another byte order") << 4 << QByteArray("\x01\x02\x03\x04", 4) << 128;
        QTest::newRow("another size") << 0 << QByteArray() << 64;
        // Blue and red brighter than the pixel is opaque: no premultiplied pixel.
        QTest::newRow("not premultiplied") << 16 << QByteArray("\xFF\x00\xFF\x10", 4) << 128;
    }
    void UnusableRawCopyGivesWayToThePng() {
        QFETCH(int, at);
        QFETCH(QByteArray, bytes);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QImage blue = Flat(Qt::blue);
        QVERIFY(blue.save(PathIn(dir, PictureId::Bear), "PNG"));
        const QString raw = RawPathIn(dir, PictureId::Bear);
        QFile file(raw);
        if (size == 0) {
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(Toolkit::WriteRawImage(Flat(Qt::green, size), raw));
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (at < 0) {
                QVERIFY(file.resize(file.size() - 1));
            } else if (!bytes.isEmpty()) {
                QVERIFY(file.seek(at));
                QCOMPARE(file.write(bytes), bytes.size());
            }
        }
        file.close();
        QCOMPARE(Pixels(Toolkit::LoadPicture(PictureId::Bear, dir.path()).toImage()), Pixels(blue));
        QVERIFY(Toolkit::ReadRawImage(raw, QSize(128, 128)).isNull());
    }

    // Every picture, translucent edges included, survives the trip through its raw copy.
    void RawCopyIsPixelForPixelThePicture() {
        QTemporaryDir dir;
        for (const PictureId id : Toolkit::FontPictures()) {
            const QImage drawn = Toolkit::DrawPicture(id);
            QVERIFY(Toolkit::WriteRawImage(drawn, RawPathIn(dir, id)));
            QCOMPARE(Toolkit::ReadRawImage(RawPathIn(dir, id), drawn.size()), Pixels(drawn));
        }
    }

    // The shipped raw copies are the same bytes on every architecture: numbers and pixels
    // little-endian, written so and read so.
    void RawCopyIsLittleEndianOnEveryMachine() {
        QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, qRgba(0x40, 0x20, 0x10, 0x80));
        image.setPixel(1, 0, qRgba(0x00, 0x00, 0xFF, 0xFF));
        const QByteArray bytes("SPIX\x04\x03\x02\x01\x02\0\0\0\x01\0\0\0"
                               "\x10\x20\x40\x80\xFF\0\0\xFF",
                               24);
        QTemporaryDir dir;
        const QString written = dir.filePath(QStringLiteral("written.argb"));
        QVERIFY(Toolkit::WriteRawImage(image, written));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);

        const QString shipped = dir.filePath(QStringLiteral("shipped.argb"));
        QFile fixture(shipped);
        QVERIFY(fixture.open(QIODevice::WriteOnly));
        QCOMPARE(fixture.write(bytes), bytes.size());
        fixture.close();
        QCOMPARE(Toolkit::ReadRawImage(shipped, QSize(2, 1)), image);
    }

    // The marks are drawn, never read: no file name, the same drawing with or without a folder.
    void MarksAreDrawn() {
        for (const PictureId id : {PictureId::RedCircle, PictureId::RedCross}) {
            QVERIFY(Toolkit::PictureFileName(id).isEmpty());
            QVERIFY(SameAsDrawn(id, Toolkit::LoadPicture(id, QStringLiteral("/nonexistent"))));
        }
    }

    // Pictures read ahead on another thread are what the screens then get, once each; one
    // whose PNG is unusable, and one never read ahead, are drawn as ever. Runs once: the
    // pictures are kept for the life of the program.
    void ReadAheadPicturesAreShown() {
        QTemporaryDir shipped;
        QVERIFY(QDir(shipped.path()).mkpath(QStringLiteral("pictures")));
        QImage blue(Toolkit::DrawPicture(PictureId::Apple).size(), QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        const QString folder = shipped.filePath(QStringLiteral("pictures"));
        QVERIFY(blue.save(folder + QLatin1Char('/') + Toolkit::PictureFileName(PictureId::Apple),
                          "PNG"));
        QFile broken(folder + QLatin1Char('/') + Toolkit::PictureFileName(PictureId::Cat));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is no picture\n");
        broken.close();
        Module1::ShippedDataFolder = shipped.path();
        Toolkit::ReadPicturesAhead({PictureId::Apple, PictureId::Cat, PictureId::RedCross});
        Module1::ShippedDataFolder.clear(); // the reading took its folder when it began
        const Toolkit::Picture apple = Toolkit::GetPicture(PictureId::Apple);
        QCOMPARE(Pixels(apple->toImage()), Pixels(blue));
        QCOMPARE(Toolkit::GetPicture(PictureId::Apple), apple);
        QVERIFY(SameAsDrawn(PictureId::Cat, *Toolkit::GetPicture(PictureId::Cat)));
        QVERIFY(SameAsDrawn(PictureId::RedCross, *Toolkit::GetPicture(PictureId::RedCross)));
        QVERIFY(SameAsDrawn(PictureId::Dog, *Toolkit::GetPicture(PictureId::Dog)));
    }

    // An installed program's pictures, the window icon's among them, lie in its shipped data
    // even before the folders are chosen; any other program carries them beside it.
    void PictureFolderIsInTheShippedData() {
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/sansu/pictures")));
        QCOMPARE(Toolkit::PictureFolderFor(prefix.filePath(QStringLiteral("bin"))),
                 prefix.filePath(QStringLiteral("share/sansu/pictures")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("portable")));
        QCOMPARE(Toolkit::PictureFolderFor(prefix.filePath(QStringLiteral("portable"))),
                 prefix.filePath(QStringLiteral("portable/pictures")));
        QTemporaryDir chosen;
        Module1::ShippedDataFolder = chosen.path();
        QCOMPARE(Toolkit::PictureFolderFor(prefix.filePath(QStringLiteral("bin"))),
                 chosen.filePath(QStringLiteral("pictures")));
        Module1::ShippedDataFolder.clear();
    }

    // The window icon is the SVG's rendering in every size it is sent in, read from the PNGs
    // when all are usable, the SVG itself otherwise.
    void ProgramIconIsTheSvgsRendering_data() {
        QTest::addColumn<int>("spoiled"); // the size whose PNG is unusable; 0 for none
        QTest::newRow("all PNGs") << 0;
        QTest::newRow("one cut short") << 32;
        QTest::newRow("one of another size") << 64;
        QTest::newRow("none") << -1;
    }
    void ProgramIconIsTheSvgsRendering() {
        QFETCH(int, spoiled);
        Q_INIT_RESOURCE(icon);
        const QIcon svg(Toolkit::kProgramIconSvg);
        QTemporaryDir dir;
        for (const int size : Toolkit::ProgramIconSizes()) {
            const QString path = dir.filePath(Toolkit::ProgramIconFileName(size));
            if (spoiled == -1) {
                continue;
            }
            QImage png = svg.pixmap(QSize(size, size)).toImage();
            if (size == spoiled) {
                png = spoiled == 32 ? QImage() : png.scaled(size / 2, size / 2);
            }
            if (png.isNull()) {
                QFile cut(path);
                QVERIFY(cut.open(QIODevice::WriteOnly));
                cut.write("\x89PNG\r\n\x1a\n", 8);
            } else {
                QVERIFY(png.save(path, "PNG"));
            }
        }
        const QIcon icon = Toolkit::ProgramIcon(dir.path());
        for (const int size : Toolkit::ProgramIconSizes()) {
            const QSize s(size, size);
            QVERIFY(!icon.pixmap(s).isNull());
            QCOMPARE(Pixels(icon.pixmap(s).toImage()), Pixels(svg.pixmap(s).toImage()));
        }
    }

    // The PNGs this build rendered are the font's drawing (stale or differently drawn files
    // would change what the child sees).
    void RenderedPicturesAreTheDrawing() {
        const QString folder = qEnvironmentVariable("SANSU_RENDERED_PICTURES");
        if (folder.isEmpty() || QDir(folder).isEmpty()) {
            QSKIP("no rendered pictures (no emoji font when the program was built)");
        }
        for (const PictureId id : Toolkit::FontPictures()) {
            const QString path = folder + QLatin1Char('/') + Toolkit::PictureFileName(id);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QImage png;
            QVERIFY(png.load(path, "PNG"));
            QVERIFY2(Pixels(png) == Pixels(Toolkit::DrawPicture(id)), qPrintable(path));
            const QString raw = folder + QLatin1Char('/') +
                                Toolkit::RawPictureFileName(Toolkit::PictureFileName(id));
            QVERIFY2(Toolkit::ReadRawImage(raw, png.size()) == Pixels(png), qPrintable(raw));
        }
        QCOMPARE(Toolkit::ProgramIcon(folder).availableSizes().size(),
                 qsizetype(Toolkit::ProgramIconSizes().size()));
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
