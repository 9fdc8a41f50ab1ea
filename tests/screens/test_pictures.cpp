// Pictures: read from the PNGs the build renders, exactly as the font draws them, and drawn
// whenever a PNG cannot stand in for the drawing.

#include "settings/data_folder.h"
#include "toolkit/pictures.h"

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
        }
        QCOMPARE(Toolkit::ProgramIcon(folder).availableSizes().size(),
                 qsizetype(Toolkit::ProgramIconSizes().size()));
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
