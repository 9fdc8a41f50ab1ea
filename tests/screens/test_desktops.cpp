// Every screen on the desktops children really have: small screens with panels, a dark theme,
// the keyboard and a screen reader, and a desktop that knows the program.

#include "app/all_screens.h"
#include "app/desk_module.h"
#include "number/howmany_typed.h"
#include "screens/start_screen.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "toolkit/geometry.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"
#include "toolkit/widgets.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace {

// Every screen the program registers, the desk's included, so that a screen added later is
// tried on every desktop too.
QStringList AllScreens() {
    return Toolkit::RegisteredScreens();
}

// Screens that take the room the screen has rather than a design size: the name buttons grow
// on a larger screen so that a big class's names are large.
bool SizedToTheScreen(const QString& name) {
    return name == Toolkit::kNameChooser;
}

// The screen, and the area its panels leave to windows.
struct Desktop {
    const char* name;
    QSize screen;
    QRect available;
};
const Desktop kSmallDesktops[] = {
    {"800x600, panel below", {800, 600}, {0, 0, 800, 560}},
    {"1024x600, panel above", {1024, 600}, {0, 32, 1024, 568}},
    {"1280x720, panel below", {1280, 720}, {0, 0, 1280, 680}},
    {"1024x768, panel below", {1024, 768}, {0, 0, 1024, 728}},
};

// A dark desktop theme: light text on dark faces everywhere.
QPalette DarkPalette() {
    QPalette dark(QColor(0xEE, 0xEE, 0xEE), QColor(0x30, 0x30, 0x30), QColor(0x50, 0x50, 0x50),
                  QColor(0x10, 0x10, 0x10), QColor(0x28, 0x28, 0x28), QColor(0xF0, 0xF0, 0xF0),
                  Qt::white, QColor(0x1E, 0x1E, 0x1E), QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::ButtonText, QColor(0xFA, 0xFA, 0xFA));
    dark.setColor(QPalette::Highlight, QColor(0x80, 0x40, 0x00));
    return dark;
}

QColor PixelAt(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

// With SANSU_SCREENSHOTS naming a folder, every screen tried is saved there to be looked at.
void Keep(QWidget* screen, const QString& what) {
    const QString folder = qEnvironmentVariable("SANSU_SCREENSHOTS");
    if (!folder.isEmpty()) {
        screen->grab().save(folder + QLatin1Char('/') + what + QStringLiteral(".png"));
    }
}

} // namespace

class DesktopsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;
    std::unique_ptr<QTemporaryDir> xdg_;
    QPalette light_;

    // The screen as the program opens it: after the start screen has run the start-up.
    Toolkit::Screen* Open(const QString& name) {
        Toolkit::Show(Toolkit::kStartScreen);
        Module1::SetAppDir(dir_->path());
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
        Module1::CurrentSet = 1;
        return name == Toolkit::kStartScreen ? Toolkit::Loaded(name) : Toolkit::Show(name);
    }

    static void Pretend(const Desktop& desktop) {
        Toolkit::SetScreenSizeForTesting(desktop.screen);
        Toolkit::SetAvailableAreaForTesting(desktop.available);
    }

    // How much of its window's width and height the screen's visible controls reach.
    static QSizeF FilledShare(Toolkit::Screen* screen) {
        QRect used;
        for (QWidget* control : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow() && control->isVisibleTo(screen)) {
                used |= control->geometry();
            }
        }
        return {(used.right() + 1.0) / screen->width(), (used.bottom() + 1.0) / screen->height()};
    }

    static QRect OnDesktop(QWidget* control, Toolkit::Screen* screen) {
        return QRect(screen->geometry().topLeft() + control->mapTo(screen, QPoint(0, 0)),
                     control->size());
    }

    // The colours every control of the screen is drawn with.
    static QStringList Colours(Toolkit::Screen* screen) {
        QStringList colours;
        QList<QWidget*> widgets = screen->findChildren<QWidget*>();
        widgets.prepend(screen);
        for (QWidget* w : widgets) {
            QString line = w->objectName() + QLatin1Char(':');
            for (const QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Window,
                  QPalette::Base, QPalette::Button, QPalette::Highlight}) {
                line += QLatin1Char(' ') + w->palette().color(role).name();
            }
            colours << line;
        }
        return colours;
    }

private Q_SLOTS:
    void initTestCase() {
        // No text viewer of the machine's may open when the grade picture is pressed.
        xdg_ = std::make_unique<QTemporaryDir>();
        for (const char* variable :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            qputenv(variable, xdg_->path().toUtf8());
        }
        TestSupport::UseProgramStyle();
        App::PrepareApplication();
        App::SetDeskModuleForTesting(QStringLiteral(SANSU_DESK_MODULE));
        Toolkit::SetEndOfProgramForTesting([] {});
        light_ = QApplication::palette();
    }
    void init() { dir_ = std::make_unique<TestSupport::TestAppDir>(); }
    void cleanup() {
        Toolkit::UnloadAll();
        Toolkit::SetScreenSizeForTesting({});
        Toolkit::SetAvailableAreaForTesting({});
        QApplication::setPalette(light_);
        dir_.reset();
    }

    void desktopKnowsTheProgram() {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("jp.fumorin.sansu"));
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(48, 48).isNull());
        QCOMPARE(Open(QStringLiteral("カード"))->windowIcon().cacheKey(), icon.cacheKey());
    }

    void everyControlLiesInsideTheAvailableArea_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("desktop");
        for (const QString& name : AllScreens()) {
            for (int d = 0; d < static_cast<int>(std::size(kSmallDesktops)); ++d) {
                QTest::addRow("%s, %s", qPrintable(name), kSmallDesktops[d].name) << name << d;
            }
        }
    }
    void everyControlLiesInsideTheAvailableArea() {
        QFETCH(QString, screen);
        QFETCH(int, desktop);
        const Desktop& d = kSmallDesktops[desktop];
        Pretend(d);
        Toolkit::Screen* s = Open(screen);
        QVERIFY(s != nullptr);
        QVERIFY(s->isVisible());
        // The frame too, title bar and close box included.
        QVERIFY2(d.available.contains(s->OuterGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(s->OuterGeometry().x())
                                .arg(s->OuterGeometry().y())
                                .arg(s->OuterGeometry().width())
                                .arg(s->OuterGeometry().height())));
        for (QWidget* control : s->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(s)) {
                continue;
            }
            QVERIFY2(d.available.contains(OnDesktop(control, s)),
                     qPrintable(control->objectName()));
        }
        // The drills keep their own 80 % layout on a screen 800 pixels wide.
        QCOMPARE(Module1::ScreenWidthPx, d.screen.width());
        Keep(s, screen + QStringLiteral(" ") + QString::fromUtf8(d.name));
    }

    // The registry is the list: the desk's two screens are tried like every other.
    void everyScreenIsTried() {
        const QStringList names = AllScreens();
        for (const QString& name : {Toolkit::kGradeChart, Toolkit::kWorksheetPrint,
                                    Toolkit::kStartScreen, Toolkit::kCountingGame}) {
            QVERIFY2(names.contains(name), qPrintable(name));
        }
    }

    // Scaled once: on a small desktop the controls fill as much of their window as at full
    // size, whatever the drills' 80 % rule and the fit to the free area make of it.
    void controlsFillTheirWindow_data() { everyControlLiesInsideTheAvailableArea_data(); }
    void controlsFillTheirWindow() {
        QFETCH(QString, screen);
        QFETCH(int, desktop);
        if (SizedToTheScreen(screen)) {
            QSKIP("laid out anew for each screen's room");
        }
        Pretend({"large", {1920, 1200}, {0, 0, 1920, 1200}});
        const QSizeF full = FilledShare(Open(screen));
        Toolkit::UnloadAll();
        Pretend(kSmallDesktops[desktop]);
        Toolkit::Screen* s = Open(screen);
        const QSizeF small = FilledShare(s);
        // A pixel or two of rounding on either edge.
        const QSizeF slack(2.5 / s->width(), 2.5 / s->height());
        QVERIFY2(qAbs(small.width() - full.width()) <= slack.width(),
                 qPrintable(QStringLiteral("%1 of the width instead of %2 at scale %3")
                                .arg(small.width())
                                .arg(full.width())
                                .arg(s->FitScale())));
        QVERIFY2(qAbs(small.height() - full.height()) <= slack.height(),
                 qPrintable(QStringLiteral("%1 of the height instead of %2")
                                .arg(small.height())
                                .arg(full.height())));
    }

    // A drill on a screen exactly 800 pixels wide whose free area takes even its 80 % window:
    // one factor, the 80 % and the fit, for the window and everything in it.
    void drillAt800IsScaledOnce_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("designTwips");
        QTest::addColumn<int>("designButtonTwips");
        QTest::newRow("カード") << QStringLiteral("カード") << QSize(12630, 10245) << 1095;
        QTest::newRow("プリント1") << QStringLiteral("プリント1") << QSize(12810, 10710) << 1095;
    }
    void drillAt800IsScaledOnce() {
        QFETCH(QString, screen);
        QFETCH(QSize, designTwips);
        QFETCH(int, designButtonTwips);
        Pretend(kSmallDesktops[0]);
        Toolkit::Screen* s = Open(screen);
        QCOMPARE(s->LayoutPercent(), 80);
        QVERIFY(s->FitScale() < 1.0);
        const QRect at80 =
            Toolkit::TwipsRect(0, 0, designTwips.width() * 0.8, designTwips.height() * 0.8);
        QCOMPARE(s->size(), Toolkit::ScaledRect(at80, s->FitScale()).size());
        const double factor = 0.8 * s->FitScale();
        const auto* back = s->findChild<QPushButton*>(QStringLiteral("Command1"));
        QVERIFY2(qAbs(back->width() - designButtonTwips / 15.0 * factor) <= 1.5,
                 qPrintable(QString::number(back->width())));
    }

    // On the reference desktop nothing is scaled: every screen has its design size.
    void referenceDesktopKeepsTheDesignSize_data() {
        QTest::addColumn<QString>("screen");
        for (const QString& name : AllScreens()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void referenceDesktopKeepsTheDesignSize() {
        QFETCH(QString, screen);
        if (SizedToTheScreen(screen)) {
            QSKIP("laid out anew for each screen's room");
        }
        Pretend({"large", {1920, 1200}, {0, 0, 1920, 1200}});
        const QSize design = Open(screen)->size();
        Toolkit::UnloadAll();
        Pretend({"reference", {1024, 768}, {0, 0, 1024, 768}});
        Toolkit::Screen* s = Open(screen);
        QCOMPARE(s->FitScale(), 1.0);
        QCOMPARE(s->size(), design);
    }

    // Fonts and pictures shrink with the window; the 80 % layout of the drills stays below it.
    void smallScreenScalesFontsAndPictures() {
        Pretend({"reference", {1024, 768}, {0, 0, 1024, 768}});
        Toolkit::Screen* full = Open(QStringLiteral("かず_いくつ1a"));
        const double points = full->findChild<QPushButton*>()->font().pointSizeF();
        const QSize picture = full->findChild<Toolkit::ImageBox*>()->size();
        Toolkit::UnloadAll();
        Pretend(kSmallDesktops[0]);
        Toolkit::Screen* small = Open(QStringLiteral("かず_いくつ1a"));
        const double scale = small->FitScale();
        QVERIFY(scale < 1.0);
        QCOMPARE(small->findChild<QPushButton*>()->font().pointSizeF(), points * scale);
        QVERIFY(qAbs(small->findChild<Toolkit::ImageBox*>()->width() - picture.width() * scale) <=
                1.0);
    }

    void countingGameCannotBeMadeSmallerThanItsControls() {
        Pretend(kSmallDesktops[0]);
        Toolkit::Screen* game = Open(QStringLiteral("かず_かぞえよう1"));
        QVERIFY(!game->minimumSize().isEmpty());
        QVERIFY(game->minimumWidth() <= game->width());
        QVERIFY(game->minimumHeight() <= game->height());
        game->resize(100, 100);
        QCOMPARE(game->size(), game->minimumSize());
        for (QWidget* control : game->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(game->rect().contains(control->geometry()), qPrintable(control->objectName()));
        }
    }

    // A dark desktop theme leaves every control in the design's colours.
    void darkThemeKeepsTheDesignColours_data() {
        QTest::addColumn<QString>("screen");
        for (const QString& name : AllScreens()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void darkThemeKeepsTheDesignColours() {
        QFETCH(QString, screen);
        const QStringList designed = Colours(Open(screen));
        Toolkit::UnloadAll();
        QApplication::setPalette(DarkPalette());
        Toolkit::Screen* dark = Open(screen);
        QCOMPARE(Colours(dark), designed);
        Keep(dark, screen + QStringLiteral(" dark"));
    }

    void darkThemePixels() {
        QApplication::setPalette(DarkPalette());
        Toolkit::Screen* start = Open(Toolkit::kStartScreen);
        auto* message = start->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        QCOMPARE(PixelAt(message->viewport(), QPoint(message->viewport()->width() - 3, 3)),
                 message->viewport()->palette().color(QPalette::Window));
        QCOMPARE(message->palette().color(QPalette::Text), QColor(Qt::black));
        auto* kazu = start->findChild<Toolkit::CommandButton*>(QStringLiteral("Command2(0)"));
        QCOMPARE(PixelAt(kazu, QPoint(kazu->width() / 2, 2)), kazu->FaceColor());
        QCOMPARE(kazu->palette().color(QPalette::ButtonText), QColor(Qt::black));

        Toolkit::Screen* card = Open(QStringLiteral("カード"));
        auto* operand = card->findChild<QLineEdit*>(QStringLiteral("Text_a(10)"));
        operand->setText(QStringLiteral("7"));
        QCOMPARE(PixelAt(operand, QPoint(3, operand->height() / 2)), QColor(Qt::white));
        QCOMPARE(operand->palette().color(QPalette::Text), QColor(Qt::black));

        Toolkit::Screen* editor = Open(QStringLiteral("たしざん設定"));
        for (QLineEdit* box : editor->findChildren<QLineEdit*>()) {
            QCOMPARE(box->palette().color(QPalette::Text).lightness() < 128, true);
            QCOMPARE(box->palette().color(QPalette::Base).lightness() > 128, true);
        }
    }

    // Every face is flat in its design colour; pressing darkens it, the focus draws a frame.
    void buttonFacesAreFlat_data() {
        QTest::addColumn<QString>("screen");
        for (const char* name :
             {"スタート", "たしざん", "カード1", "かず_いくつ1a", "設定メニュー"}) {
            QTest::newRow(name) << name;
        }
    }
    void buttonFacesAreFlat() {
        QFETCH(QString, screen);
        Toolkit::Screen* s = Open(screen);
        const QList<Toolkit::CommandButton*> buttons = s->findChildren<Toolkit::CommandButton*>();
        QVERIFY(!buttons.isEmpty());
        for (Toolkit::CommandButton* b : buttons) {
            const QColor face =
                b->FaceColor().isValid() ? b->FaceColor() : Toolkit::ButtonFaceColor();
            const QImage image = b->grab().toImage();
            for (const QPoint at : {QPoint(b->width() / 2, 2), QPoint(2, b->height() / 2),
                                    QPoint(b->width() / 2, b->height() - 3)}) {
                QVERIFY2(image.pixelColor(at) == face, qPrintable(b->objectName()));
            }
        }
    }

    void pressedAndFocusedFacesShow() {
        Toolkit::Screen* start = Open(Toolkit::kStartScreen);
        auto* b = start->findChild<Toolkit::CommandButton*>(QStringLiteral("Command2(1)"));
        const QPoint edge(2, b->height() / 2);
        const QPoint mark(4, b->height() / 2);
        QCOMPARE(PixelAt(b, mark), b->FaceColor());
        b->setDown(true);
        QVERIFY(PixelAt(b, edge) != b->FaceColor());
        b->setDown(false);
        QVERIFY(QTest::qWaitForWindowActive(start));
        b->setFocus();
        QVERIFY(b->hasFocus());
        QVERIFY(PixelAt(b, mark) != b->FaceColor());
        QCOMPARE(PixelAt(b, edge), b->FaceColor());
    }

    // A screen reader meets windows, not fillers.
    void screensAreWindows_data() {
        QTest::addColumn<QString>("screen");
        for (const QString& name : AllScreens()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void screensAreWindows() {
        QFETCH(QString, screen);
        Toolkit::Screen* s = Open(screen);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(s);
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        // A caption that does not say what the screen is ("Form1") stays, the name says it.
        const QString name = window->text(QAccessible::Name);
        QCOMPARE(name, s->accessibleName().isEmpty() ? s->windowTitle() : s->accessibleName());
        QVERIFY2(name != QLatin1String("Form1") && !name.isEmpty(), qPrintable(screen));
    }

    // A set button is heard as its number and the title beside it, the chosen set as checked.
    void setButtonsAreHeardWithTheirTitles_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("choice");
        QTest::newRow("たしざん") << QStringLiteral("たしざん") << true;
        QTest::newRow("かけざん") << QStringLiteral("かけざん") << true;
        QTest::newRow("かず") << QStringLiteral("かず") << false;
    }
    void setButtonsAreHeardWithTheirTitles() {
        QFETCH(QString, screen);
        QFETCH(bool, choice);
        Toolkit::Screen* s = Open(screen);
        const auto button = [s](int i) {
            return QAccessible::queryAccessibleInterface(
                s->findChild<QPushButton*>(QStringLiteral("Command2(%1)").arg(i)));
        };
        for (int i = 0; i < 5; ++i) {
            const QString title =
                s->findChild<QLabel*>(QStringLiteral("Label5(%1)").arg(i))->text().trimmed();
            QVERIFY(!title.isEmpty());
            QCOMPARE(button(i)->text(QAccessible::Name),
                     QStringLiteral("もんだい %1　").arg(i + 1) + title);
            QCOMPARE(button(i)->state().checkable, choice);
            QCOMPARE(button(i)->state().checked, choice && i == 0);
        }
        if (choice) {
            button(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(Module1::CurrentSet, std::int16_t{3});
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(button(i)->state().checked, i == 2);
            }
        }
    }

    // The picture to count is named by what it shows; a typed drill shows only what it drew.
    void picturesToCountAreNamed() {
        Toolkit::Screen* buttons = Open(Toolkit::kHowManyButtonsLined);
        const QString target =
            buttons->findChild<Toolkit::ImageBox*>(QStringLiteral("Image3"))->accessibleName();
        QVERIFY2(target.startsWith(QStringLiteral("かぞえるもの ")) &&
                     !target.endsWith(QStringLiteral("なし")),
                 qPrintable(target));
        for (const QString& typed : {Toolkit::kHowManyTypedLined, Toolkit::kHowManyTypedRandom}) {
            auto* drill = qobject_cast<Number::HowManyTyped*>(Open(typed));
            QVERIFY(drill != nullptr);
            int showing = 0;
            for (Toolkit::ImageBox* cell : drill->findChildren<Toolkit::ImageBox*>()) {
                if (!cell->objectName().startsWith(QStringLiteral("Image2("))) {
                    continue;
                }
                QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(cell);
                if (!picture->state().invisible) {
                    ++showing;
                    QVERIFY(cell->GetPicture() != nullptr);
                    QVERIFY(picture->text(QAccessible::Name) != QStringLiteral("なし"));
                }
            }
            QCOMPARE(showing, static_cast<int>(drill->TargetCount()));
        }
    }

    // The grade picture takes the focus by Tab and is pressed by key and by assistive
    // technology, as by a click.
    void gradePictureIsAControl() {
        TestSupport::MessageBoxRecorder boxes;
        Toolkit::Screen* start = Open(Toolkit::kStartScreen);
        auto* picture = start->findChild<Toolkit::ImageBox*>(QStringLiteral("Image5"));
        QCOMPARE(picture->focusPolicy(), Qt::StrongFocus);
        QVERIFY(QTest::qWaitForWindowActive(start));
        QWidget* before = picture->previousInFocusChain();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picture);
        QTest::keyClick(picture, Qt::Key_Return);
        QTest::keyClick(picture, Qt::Key_Space);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(picture);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("せいせき"));
        QVERIFY(button->actionInterface() != nullptr);
        QVERIFY(button->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        int asked = 0;
        for (const Toolkit::MessageBoxCall& call : boxes.calls) {
            asked += call.text.startsWith(QStringLiteral("［ＯＫ］")) ? 1 : 0;
        }
        QCOMPARE(asked, 3);
        QVERIFY(picture->isEnabled());
    }
};

QTEST_MAIN(DesktopsTest)
#include "test_desktops.moc"
