// The screen contract: screens by name, the close box, message boxes, twips and metrics.

#include "support/ui_support.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"
#include "toolkit/test_seams.h"
#include "toolkit/widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace {

class CountingScreen : public Toolkit::Screen {
public:
    explicit CountingScreen(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(3000, 1500);
    }
    void FormLoad() override { ++loads; }
    void FormActivate() override { ++activations; }
    int loads = 0;
    int activations = 0;
};

// Wider and taller than an 800 x 600 screen, as the card drills are.
class LargeScreen : public Toolkit::Screen {
public:
    explicit LargeScreen(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(12630, 10245);
    }
};

// A large screen with a button in its bottom right corner.
class CorneredScreen : public Toolkit::Screen {
public:
    static constexpr QRect kButton{11630, 9245, 900, 900};
    explicit CorneredScreen(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(12630, 10245);
        button = new Toolkit::CommandButton(this, QStringLiteral("つぎ"));
        button->setFont(Toolkit::ProportionalGothic(20));
        Toolkit::Place(button, kButton);
    }
    Toolkit::CommandButton* button = nullptr;
};

class AcceptingScreen : public CountingScreen {
public:
    using CountingScreen::CountingScreen;
    bool QueryUnload(int) override { return false; }
};

} // namespace

class ToolkitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One guard takes every stand-in back, so no test leaks one into the next.
    void scopedSeamsGoBackToTheRealThing() {
        const QSize screen = Toolkit::ScreenSizePx();
        const QRect area = Toolkit::AvailableAreaPx();
        const QString today = Module1::GradeDateText();
        {
            Toolkit::ScopedTestSeams seams;
            Toolkit::SetScreenSizeForTesting({800, 600});
            Toolkit::SetAvailableAreaForTesting({0, 0, 800, 560});
            Module1::SetTodayForTesting(QDate(2003, 10, 26));
            bool slept = false;
            Toolkit::SetSleepForTesting([&slept](int) { slept = true; });
            Toolkit::Sleep(1);
            QVERIFY(slept);
            QCOMPARE(Toolkit::ScreenSizePx(), QSize(800, 600));
            QCOMPARE(Toolkit::AvailableAreaPx(), QRect(0, 0, 800, 560));
            QCOMPARE(Module1::GradeDateText(), QStringLiteral("10-26-2003"));
        }
        QCOMPARE(Toolkit::ScreenSizePx(), screen);
        QCOMPARE(Toolkit::AvailableAreaPx(), area);
        QCOMPARE(Module1::GradeDateText(), today);
    }

    void initTestCase() {
        TestSupport::UseProgramStyle();
        Toolkit::RegisterScreen(QStringLiteral("画面A"),
                                [] { return new CountingScreen(QStringLiteral("画面A")); });
        Toolkit::RegisterScreen(QStringLiteral("画面B"),
                                [] { return new AcceptingScreen(QStringLiteral("画面B")); });
        Toolkit::RegisterScreen(QStringLiteral("画面C"),
                                [] { return new LargeScreen(QStringLiteral("画面C")); });
        Toolkit::RegisterScreen(QStringLiteral("画面D"),
                                [] { return new CorneredScreen(QStringLiteral("画面D")); });
    }

    // Too large for the area the panels leave, a screen is laid out smaller as a whole, and
    // centred there; whatever is placed later follows the same scale.
    void largeScreenFitsTheAvailableArea() {
        TestSupport::FakeScreen fake(QSize(800, 600));
        Toolkit::SetAvailableAreaForTesting(QRect(0, 40, 800, 560));
        auto* d = static_cast<CorneredScreen*>(Toolkit::Show(QStringLiteral("画面D")));
        Toolkit::SetAvailableAreaForTesting({});
        const double scale = d->FitScale();
        QVERIFY(scale < 1.0);
        QVERIFY(d->height() + 30 <= 560);
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(qAbs(d->geometry().center().x() - 400) <= 1);
        QVERIFY(qAbs(d->geometry().center().y() - 320) <= 1);
        const QRect design = Toolkit::TwipsRect(11630, 9245, 900, 900);
        QCOMPARE(d->button->geometry(), Toolkit::ScaledRect(design, scale));
        QVERIFY(d->rect().contains(d->button->geometry()));
        QCOMPARE(d->button->font().pointSizeF(), 20 * scale);
        Toolkit::Place(d->button, CorneredScreen::kButton);
        QCOMPARE(d->button->geometry(), Toolkit::ScaledRect(design, scale));
    }

    // Scaled edges: controls that touch keep touching, and nothing moves at scale 1.
    void scaledRectsKeepNeighboursTouching() {
        const QRect left(0, 0, 33, 20);
        const QRect right(33, 0, 33, 20);
        QCOMPARE(Toolkit::ScaledRect(left, 0.7).right() + 1,
                 Toolkit::ScaledRect(right, 0.7).left());
        QCOMPARE(Toolkit::ScaledRect(right, 1.0), right);
    }
    void cleanup() { Toolkit::UnloadAll(); }

    void loadRunsFormLoadOnce_showRunsActivateEachTime() {
        auto* a = static_cast<CountingScreen*>(Toolkit::Load(QStringLiteral("画面A")));
        QVERIFY(a != nullptr);
        QCOMPARE(a->objectName(), QStringLiteral("画面A"));
        QCOMPARE(Toolkit::Load(QStringLiteral("画面A")), a);
        Toolkit::Show(QStringLiteral("画面A"));
        Toolkit::Hide(QStringLiteral("画面A"));
        QVERIFY(!a->isVisible());
        Toolkit::Show(QStringLiteral("画面A"));
        QCOMPARE(a->loads, 1);
        QVERIFY(a->activations >= 2);
        QVERIFY(a->isVisible());
    }

    void unloadStartsAfresh() {
        QPointer<Toolkit::Screen> a = Toolkit::Show(QStringLiteral("画面A"));
        Toolkit::Unload(QStringLiteral("画面A"));
        QVERIFY(Toolkit::Loaded(QStringLiteral("画面A")) == nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a.isNull());
        auto* again = static_cast<CountingScreen*>(Toolkit::Load(QStringLiteral("画面A")));
        QCOMPARE(again->loads, 1);
    }

    // Steps: show, unload, idle (the event loop runs), unloadAll, register (a new factory), load.
    void builtAheadAfterUnload_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("built");      // by the first factory
        QTest::addColumn<int>("builtByNew"); // by the one registered later
        QTest::newRow("built while idle, taken by the next load")
            << QStringList{"show", "unload", "idle", "load", "idle"} << 2 << 0;
        QTest::newRow("loaded again before idle: built at the load, none while loaded")
            << QStringList{"show", "unload", "load", "idle"} << 2 << 0;
        QTest::newRow("a pending build dropped by unloading all")
            << QStringList{"show", "unload", "unloadAll", "idle"} << 1 << 0;
        QTest::newRow("a built one dropped by a new factory")
            << QStringList{"show", "unload", "idle", "register", "load"} << 2 << 1;
    }
    void builtAheadAfterUnload() {
        QFETCH(QStringList, steps);
        QFETCH(int, built);
        QFETCH(int, builtByNew);
        const QString name = QStringLiteral("画面D");
        int counts[2] = {0, 0};
        const auto factory = [name, &counts](int which) {
            return [name, &counts, which]() -> Toolkit::Screen* {
                ++counts[which];
                return new CountingScreen(name);
            };
        };
        Toolkit::RegisterScreen(name, factory(0));
        Toolkit::BuildAheadAfterUnload(name);
        QPointer<Toolkit::Screen> first;
        for (const QString& step : steps) {
            if (step == QLatin1String("show")) {
                first = Toolkit::Show(name);
            } else if (step == QLatin1String("unload")) {
                Toolkit::Unload(name);
            } else if (step == QLatin1String("idle")) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
            } else if (step == QLatin1String("unloadAll")) {
                Toolkit::UnloadAll();
            } else if (step == QLatin1String("register")) {
                Toolkit::RegisterScreen(name, factory(1));
            } else if (step == QLatin1String("load")) {
                auto* screen = static_cast<CountingScreen*>(Toolkit::Load(name));
                QCOMPARE(screen->loads, 1);
                QVERIFY(!screen->isVisible());
                QVERIFY(screen != first.data());
            }
        }
        QVERIFY(first.isNull());
        QCOMPARE(counts[0], built);
        QCOMPARE(counts[1], builtByNew);
        Toolkit::UnloadAll();
        QCoreApplication::processEvents();
        QCOMPARE(counts[0], built);
        // The counts die with this test.
        Toolkit::RegisterScreen(name, [name] { return new CountingScreen(name); });
    }

    void unknownScreenIsNoCrash() {
        QTest::ignoreMessage(QtWarningMsg, "No screen named 無い画面");
        QVERIFY(Toolkit::Show(QStringLiteral("無い画面")) == nullptr);
    }

    void closeBoxRefusedByDefault() {
        Toolkit::Screen* a = Toolkit::Show(QStringLiteral("画面A"));
        QVERIFY(!a->close());
        QVERIFY(a->isVisible());
        QCOMPARE(Toolkit::Loaded(QStringLiteral("画面A")), a);
    }

    void closeBoxAcceptedUnloads() {
        Toolkit::Screen* b = Toolkit::Show(QStringLiteral("画面B"));
        b->close();
        QVERIFY(Toolkit::Loaded(QStringLiteral("画面B")) == nullptr);
    }

    void fixedBorderHasDesignClientSize() {
        Toolkit::Screen* a = Toolkit::Show(QStringLiteral("画面A"));
        QCOMPARE(a->size(), QSize(200, 100));
        QCOMPARE(a->minimumSize(), a->maximumSize());
    }

    void screensOpenCentredWithTheirCornerInSight_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("smaller than the screen") << QStringLiteral("画面A");
        QTest::newRow("larger than the screen") << QStringLiteral("画面C");
    }
    void screensOpenCentredWithTheirCornerInSight() {
        QFETCH(QString, name);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        Toolkit::Screen* screen = Toolkit::Show(name);
        const QRect frame = screen->frameGeometry();
        QVERIFY(frame.left() >= available.left());
        QVERIFY(frame.top() >= available.top());
        if (frame.width() <= available.width()) {
            QCOMPARE(frame.center().x(), available.center().x());
        } else {
            QCOMPARE(frame.left(), available.left());
        }
        if (frame.height() <= available.height()) {
            QCOMPARE(frame.center().y(), available.center().y());
        } else {
            QCOMPARE(frame.top(), available.top());
        }
    }

    void messageBoxGoesToAnswerer() {
        TestSupport::MessageBoxRecorder boxes;
        boxes.answers.push_back(Toolkit::kMsgYes);
        QCOMPARE(Toolkit::MsgBox(QStringLiteral("ほんとに\rやめるの"), Toolkit::MsgStyle::InfoYesNo,
                                 QStringLiteral("かくにん")),
                 Toolkit::kMsgYes);
        QCOMPARE(Toolkit::MsgBox(QStringLiteral("こらぁ")), Toolkit::kMsgOk);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[0].text, QStringLiteral("ほんとに\rやめるの"));
        QCOMPARE(boxes.calls[0].title, QStringLiteral("かくにん"));
        QVERIFY(boxes.calls[1].title.isEmpty());
    }

    void yesAndNoAreInJapanese() {
        QStringList captions;
        // Runs once the box is open: reads its buttons and answers No.
        QTimer::singleShot(0, [&captions] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                captions << button->text();
            }
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(Toolkit::MsgBox(QStringLiteral("ほんとにやめるの！"), Toolkit::MsgStyle::InfoYesNo,
                                 QStringLiteral("かくにん")),
                 Toolkit::kMsgNo);
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("いいえ"), QStringLiteral("はい")}));
    }

    // A long question takes the room the screen has rather than Qt's half of it, which on a small
    // screen drawn twice as large is a few characters a line (also run at 800 × 600 at scale 2).
    void aLongMessageTakesTheRoomOfTheScreen() {
        int shownWidth = 0;
        QTimer::singleShot(0, [&shownWidth] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            shownWidth = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->width();
            box->button(QMessageBox::No)->click();
        });
        Toolkit::MsgBox(
            QStringLiteral("1行を、いとう　さくらさんの せいせきから あおき　はるとさんの "
                           "せいせきへ うつします。よろしいですか？"),
            Toolkit::MsgStyle::InfoYesNo, QStringLiteral("かくにん"));
        const int room = Toolkit::AvailableAreaPx().width();
        QVERIFY2(shownWidth >= room / 2,
                 qPrintable(QStringLiteral("%1 of %2").arg(shownWidth).arg(room)));
    }

    void twipsAndColours() {
        QCOMPARE(Toolkit::Px(9510), 634);
        QCOMPARE(Toolkit::TwipsRect(15, 30, 1500, 750), QRect(1, 2, 100, 50));
        QCOMPARE(Toolkit::Bgr(0x00FFC0C0), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(Toolkit::Bgr(0x000000FF), QColor(0xFF, 0, 0));
    }

    void screenMetricsFollowTheFakeScreen() {
        TestSupport::FakeScreen screen({1280, 1024});
        QCOMPARE(Toolkit::ScreenWidthTwips() / Toolkit::TwipsPerPixelX(), 1280);
        QCOMPARE(Toolkit::ScreenHeightTwips() / Toolkit::TwipsPerPixelY(), 1024);
    }

    void focusedButtonIsPressedWithEnter() {
        Toolkit::Screen* a = Toolkit::Show(QStringLiteral("画面A"));
        auto* button = new Toolkit::CommandButton(a, QStringLiteral("もどる"));
        button->show();
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_COMPARE(clicks, 1);
    }

    // The focus frame goes round a button's caption, never through it, however small the button
    // is for its font; on a roomy button it stands four pixels in.
    void focusFrameLeavesTheCaptionReadable_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("caption");
        QTest::newRow("small, as 名簿設定's at scale 2")
            << QSize(90, 24) << 14 << QStringLiteral("ついか(&A)");
        QTest::newRow("a set's number") << QSize(44, 32) << 20 << QStringLiteral("1");
        QTest::newRow("roomy") << QSize(200, 48) << 12 << QStringLiteral("もどる");
    }
    void focusFrameLeavesTheCaptionReadable() {
        QFETCH(QSize, size);
        QFETCH(int, points);
        QFETCH(QString, caption);
        Toolkit::Screen* a = Toolkit::Show(QStringLiteral("画面A"));
        auto* button = new Toolkit::CommandButton(a, caption);
        button->setFont(Toolkit::ProportionalGothic(points));
        button->setGeometry(QRect(QPoint(10, 10), size));
        button->show();
        QVERIFY(QTest::qWaitForWindowActive(a));
        button->setFocus();
        QVERIFY(button->hasFocus());
        const QImage image = button->grab().toImage().scaled(size);
        const QRect captionRect =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                button->fontMetrics().size(Qt::TextShowMnemonic, caption),
                                button->rect())
                .adjusted(1, 1, -1, -1);
        int frame = 0;
        int onCaption = 0;
        int nearTop = 0; // four pixels in, where a roomy button has it
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (QColor(image.pixel(x, y)) == Toolkit::kFocusMarkColour) {
                    ++frame;
                    onCaption += captionRect.contains(x, y) ? 1 : 0;
                    nearTop += y >= 3 && y <= 5 && x > 10 && x < size.width() - 10 ? 1 : 0;
                }
            }
        }
        QVERIFY(frame > 0);
        QCOMPARE(onCaption, 0);
        QCOMPARE(nearTop > 0, size.height() >= 48);
    }

    // A screen reader passes a nameless picture by as decoration, and finds a named or a
    // pressable one.
    void namelessPicturesAreDecoration() {
        Toolkit::Screen* a = Toolkit::Show(QStringLiteral("画面A"));
        auto* picture = new Toolkit::ImageBox(a, QStringLiteral("Image1"));
        picture->show();
        const auto hidden = [picture] {
            return QAccessible::queryAccessibleInterface(picture)->state().invisible;
        };
        QVERIFY(hidden());
        picture->setAccessibleName(QStringLiteral("おにぎり"));
        QVERIFY(!hidden());
        picture->setAccessibleName(QString());
        picture->SetPressable(true);
        QVERIFY(!hidden());
        QCOMPARE(QAccessible::queryAccessibleInterface(picture)->role(), QAccessible::Button);
    }

    void sleepHookSkipsPauses() {
        TestSupport::SkippedPauses pauses;
        Toolkit::Sleep(800);
        Toolkit::Sleep(150);
        QCOMPARE(pauses.pauses, (std::vector<int>{800, 150}));
    }
};

QTEST_MAIN(ToolkitTest)
#include "test_toolkit.moc"
