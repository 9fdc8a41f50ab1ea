// The start screen's pictures, read ahead from their files, are set as it is shown and drawn with
// its first paint, so the child never sees the screen without them. Runs in a process of its own:
// the pictures are read ahead once, for the program's first screen.

#include "screens/screens.h"
#include "settings/data_folder.h"
#include "support/ui_support.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class StartPicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readPicturesAreInTheFirstPaint() {
        TestSupport::UseProgramStyle();
        Screens::RegisterStartScreens();
        // Every picture's file present and usable, each a flat colour to tell them apart.
        QTemporaryDir shipped;
        QVERIFY(QDir(shipped.path()).mkpath(QStringLiteral("pictures")));
        const QString folder = shipped.filePath(QStringLiteral("pictures"));
        const QSize size = Toolkit::DrawPicture(Toolkit::PictureId::Apple).size();
        int shade = 0;
        for (const Toolkit::PictureId id : Toolkit::FontPictures()) {
            QImage flat(size, QImage::Format_ARGB32);
            flat.fill(QColor(40, 80, ++shade));
            QVERIFY(flat.save(folder + QLatin1Char('/') + Toolkit::PictureFileName(id), "PNG"));
        }
        Module1::ShippedDataFolder = shipped.path();
        Toolkit::Screen* start = Toolkit::Load(Toolkit::kStartScreen);
        QVERIFY(start != nullptr);
        QTRY_VERIFY(Toolkit::PicturesReadAheadReady());
        const QList<Toolkit::ImageBox*> boxes = start->findChildren<Toolkit::ImageBox*>();
        QCOMPARE(boxes.size(), 14);
        for (const Toolkit::ImageBox* box : boxes) {
            QVERIFY(!box->GetPicture());
        }
        // Shown, before any paint, and then one paint with no event in between.
        QCOMPARE(Toolkit::Show(Toolkit::kStartScreen), start);
        const QImage shown = start->grab().toImage();
        for (const Toolkit::ImageBox* box : boxes) {
            QVERIFY2(box->GetPicture() && !box->GetPicture()->isNull(),
                     qPrintable(box->objectName()));
            const QPoint middle = box->geometry().center();
            QCOMPARE(QColor(shown.pixel(middle)).red(), 40);
        }
        // Taken once: the next screen to ask gets them from the shared store.
        QVERIFY(!Toolkit::PicturesReadAheadReady());
        Module1::ShippedDataFolder.clear();
        Toolkit::UnloadAll();
    }
};

QTEST_MAIN(StartPicturesTest)
#include "test_start_pictures.moc"
