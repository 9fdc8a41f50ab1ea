// スタート as the child and the teacher meet it: texts, the date, the message, the buttons,
// the questions and the close box.

#include "records/grade_record.h"
#include "screens/screens.h"
#include "screens/start_screen.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "toolkit/screen_names.h"

#include "toolkit/geometry.h"
#include "toolkit/test_seams.h"
#include "toolkit/widgets.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <algorithm>

namespace {

// Stands in for the screens the start screen opens.
class StandInScreen : public Toolkit::Screen {
public:
    explicit StandInScreen(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(3000, 2000);
    }
};

const QStringList kOpenedScreens{QStringLiteral("かず"),     QStringLiteral("たしざん"),
                                 QStringLiteral("ひきざん"), QStringLiteral("かんけい"),
                                 QStringLiteral("かけざん"), QStringLiteral("設定メニュー")};

QString TextOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* line = qobject_cast<const QLineEdit*>(w)) {
        return line->text();
    }
    if (auto* box = qobject_cast<const QPlainTextEdit*>(w)) {
        return box->toPlainText();
    }
    return {};
}

void SetMessage(const QStringList& values) {
    Module1::MsgSections.clear();
    if (!values.isEmpty()) {
        Module1::IniSection section;
        section.name = QStringLiteral("メッセージ");
        section.count = static_cast<std::int32_t>(values.size());
        for (int i = 0; i < values.size(); ++i) {
            section.keys.append(QStringLiteral("key%1").arg(i));
        }
        section.values = values;
        Module1::MsgSections.push_back(section);
    }
}

} // namespace

class StartScreenTest : public QObject {
    Q_OBJECT
    int ended_ = 0;
    Toolkit::Screen* start_ = nullptr;

    QWidget* Control(const QString& name) {
        auto* w = start_->findChild<QWidget*>(name);
        if (w == nullptr) {
            qFatal("no control %s", qUtf8Printable(name));
        }
        return w;
    }
    QString Text(const QString& name) { return TextOf(Control(name)); }
    QRgb Face(const QString& name) {
        auto* button = qobject_cast<Toolkit::CommandButton*>(Control(name));
        if (button == nullptr) {
            return 0;
        }
        return button->FaceColor().isValid() ? button->FaceColor().rgb()
                                             : Toolkit::ButtonFaceColor().rgb();
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterStartScreens();
        for (const QString& name : kOpenedScreens) {
            Toolkit::RegisterScreen(name, [name] { return new StandInScreen(name); });
        }
        Toolkit::SetEndOfProgramForTesting([this] { ++ended_; });
    }
    void init() {
        ended_ = 0;
        Module1::SetTodayForTesting(QDate(2003, 10, 26));
        start_ = Toolkit::Show(Toolkit::kStartScreen);
        QVERIFY(start_ != nullptr);
    }
    void cleanup() {
        Toolkit::UnloadAll();
        Module1::SetTodayForTesting({});
        Module1::MsgSections.clear();
    }

    void fixedTexts_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        const QString none;
        QTest::newRow("か ず") << "Command2(0)"
                               << "か ず" << none;
        QTest::newRow("たしざん") << "Command2(1)"
                                  << "たしざん" << none;
        QTest::newRow("ひきざん") << "Command2(2)"
                                  << "ひきざん" << none;
        QTest::newRow("かんけい") << "Command2(3)"
                                  << "かんけい" << none;
        QTest::newRow("かけざん") << "Command2(4)"
                                  << "かけざん" << none;
        QTest::newRow("設定") << "Command1"
                              << "設定" << none;
        QTest::newRow("やめる") << "やめる"
                                << "やめる"
                                << "ええっ！";
        QTest::newRow("heading") << "Label9(1)"
                                 << " メニュ－" << none;
        QTest::newRow("title") << "Label2"
                               << "さんすうのおべんきょう！　" << none;
        QTest::newRow("author") << "Label3"
                                << "Ｂｙ　Ｆｕｍｏｒｉｎ" << none;
        QTest::newRow("ふもりんの") << "Label1"
                                    << "ふもりんの"
                                    << "ここは、おすな！";
        QTest::newRow("せいせき") << "Label4"
                                  << "せいせき" << none;
    }
    void fixedTexts() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        QCOMPARE(Text(control), text);
        QCOMPARE(Control(control)->toolTip(), toolTip);
        QVERIFY(Control(control)->isVisible());
    }

    void window() {
        QCOMPARE(start_->objectName(), QStringLiteral("スタート"));
        QCOMPARE(start_->windowTitle(), QStringLiteral("ふもりんさんすう"));
        QCOMPARE(start_->size(), QSize(634, 456));
        QCOMPARE(start_->minimumSize(), start_->maximumSize());
        QVERIFY(!(start_->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(start_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(qobject_cast<QPlainTextEdit*>(Control(QStringLiteral("Text1")))->isReadOnly(),
                 true);
        for (const QString& name :
             {QStringLiteral("Image1(4)"), QStringLiteral("Image4(5)"), QStringLiteral("Image2"),
              QStringLiteral("Image3"), QStringLiteral("Image5"), QStringLiteral("Shape1(3)")}) {
            QVERIFY2(Control(name)->isVisible(), qPrintable(name));
        }
    }

    // Screen readers (and acceptance tests) can tell the boxes and the grade picture apart.
    void accessibleNames() {
        QCOMPARE(Control(QStringLiteral("Image5"))->accessibleName(), QStringLiteral("せいせき"));
        QVERIFY(!Control(QStringLiteral("Text1"))->accessibleName().isEmpty());
        QVERIFY(!Control(QStringLiteral("Text2(0)"))->accessibleName().isEmpty());
        QVERIFY(!Control(QStringLiteral("Label4"))->accessibleDescription().isEmpty());
    }

    // Pictures without their files (none lie beside this test) are drawn from the font: the
    // first paint shows the buttons and the message, and the pictures follow at the next turn.
    void picturesToDrawFollowTheFirstPaint() {
        const QList<Toolkit::ImageBox*> boxes = start_->findChildren<Toolkit::ImageBox*>();
        QCOMPARE(boxes.size(), 14);
        start_->grab();
        for (const Toolkit::ImageBox* box : boxes) {
            QVERIFY2(!box->GetPicture(), qPrintable(box->objectName()));
        }
        QTRY_VERIFY(std::all_of(boxes.begin(), boxes.end(), [](const Toolkit::ImageBox* box) {
            return bool(box->GetPicture());
        }));
    }

    // Each kind has its own colour, and やめる stands out from 設定.
    void menuButtonsAreColoured() {
        QSet<QRgb> faces;
        for (const QString& name : {QStringLiteral("Command2(0)"), QStringLiteral("Command2(1)"),
                                    QStringLiteral("Command2(2)"), QStringLiteral("Command2(3)"),
                                    QStringLiteral("Command2(4)"), QStringLiteral("やめる")}) {
            faces.insert(Face(name));
        }
        faces.insert(Face(QStringLiteral("Command1")));
        QCOMPARE(faces.size(), 7);
    }

    // Every control shown lies inside the window, no two overlap (the frames lie behind them),
    // and every text fits its box, the viewer's end notice included.
    void layoutFits() {
        auto* label4 = qobject_cast<QLabel*>(Control(QStringLiteral("Label4")));
        label4->setText(QStringLiteral("プロセスは終了しました。"));
        QList<QWidget*> controls;
        for (QWidget* w : start_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->objectName().startsWith(QStringLiteral("Shape")) && !w->isHidden()) {
                controls.append(w);
            }
        }
        QVERIFY(controls.size() >= 29);
        for (QWidget* w : controls) {
            QVERIFY2(start_->rect().contains(w->geometry()), qPrintable(w->objectName()));
            const QString text = TextOf(w);
            if (!text.isEmpty() && !qobject_cast<QPlainTextEdit*>(w)) {
                QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= w->width() - 4,
                         qPrintable(w->objectName()));
            }
            for (QWidget* other : controls) {
                QVERIFY2(w == other || !w->geometry().intersects(other->geometry()),
                         qPrintable(w->objectName() + QStringLiteral(" / ") + other->objectName()));
            }
        }
    }

    void dateText_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sunday, two-digit month and day")
            << QDate(2003, 10, 26) << QStringLiteral("2003年 10月 26日 日ようび");
        QTest::newRow("friday, no leading zeros")
            << QDate(2004, 3, 5) << QStringLiteral("2004年 3月 5日 金ようび");
        QTest::newRow("monday") << QDate(2024, 1, 1) << QStringLiteral("2024年 1月 1日 月ようび");
        QTest::newRow("tuesday") << QDate(2024, 1, 2) << QStringLiteral("2024年 1月 2日 火ようび");
        QTest::newRow("wednesday leap day")
            << QDate(2012, 2, 29) << QStringLiteral("2012年 2月 29日 水ようび");
        QTest::newRow("thursday") << QDate(2026, 12, 31)
                                  << QStringLiteral("2026年 12月 31日 木ようび");
        QTest::newRow("saturday") << QDate(2000, 1, 1) << QStringLiteral("2000年 1月 1日 土ようび");
    }
    // The date is brought up to date whenever the screen comes back.
    void dateText() {
        QFETCH(QDate, today);
        QFETCH(QString, shown);
        QCOMPARE(Text(QStringLiteral("Text2(0)")), QStringLiteral("2003年 10月 26日 日ようび"));
        Module1::SetTodayForTesting(today);
        Toolkit::Hide(Toolkit::kStartScreen);
        Toolkit::Show(Toolkit::kStartScreen);
        QCOMPARE(Text(QStringLiteral("Text2(0)")), shown);
        QCOMPARE(Screens::StartDateText(today), shown);
    }

    void activateShowsMessageFromMemory_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("title and body")
            << QStringList{QStringLiteral("がんばろう"), QStringLiteral("きょうも\r\nげんきに")}
            << QStringLiteral("がんばろう") << QStringLiteral("きょうも\nげんきに");
        QTest::newRow("extra entries ignored")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
            << QStringLiteral("A") << QStringLiteral("B");
        QTest::newRow("title only")
            << QStringList{QStringLiteral("だいめい")} << QStringLiteral("だいめい") << QString();
        QTest::newRow("no msg.ini sections") << QStringList{} << QString() << QString();
    }
    void activateShowsMessageFromMemory() {
        QFETCH(QStringList, values);
        QFETCH(QString, title);
        QFETCH(QString, body);
        SetMessage({QStringLiteral("まえ"), QStringLiteral("まえのほんぶん")});
        Toolkit::Show(Toolkit::kStartScreen);
        QCOMPARE(Text(QStringLiteral("Label9(0)")), QStringLiteral("まえ"));
        Toolkit::Hide(Toolkit::kStartScreen);
        SetMessage(values);
        Toolkit::Show(Toolkit::kStartScreen);
        QCOMPARE(Text(QStringLiteral("Label9(0)")), title);
        QCOMPARE(Text(QStringLiteral("Text1")), body);
    }

    // A title too long for its line is set smaller, then drawn narrower: every letter stands
    // inside the panel, none cut at its edge.
    void longTitleIsShownWhole_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("narrowed");
        QTest::newRow("fits") << QStringLiteral("きょうも　がんばろうね！") << false;
        QTest::newRow("a little long")
            << QStringLiteral("きょうも　がんばろうね！　さいごまで　やろう") << false;
        QTest::newRow("long") << QStringLiteral(
                                     "きょうも　がんばろうね！　さいごまで　みんなで　やってみよう")
                              << true;
    }
    void longTitleIsShownWhole() {
        QFETCH(QString, title);
        QFETCH(bool, narrowed);
        SetMessage({title, QStringLiteral("ほんぶん")});
        Toolkit::Show(Toolkit::kStartScreen);
        auto* label = qobject_cast<QLabel*>(Control(QStringLiteral("Label9(0)")));
        QCOMPARE(label->text(), title);
        QVERIFY(label->font().pointSizeF() >= 12);
        const bool fitsAsSet =
            label->fontMetrics().horizontalAdvance(title) <= label->contentsRect().width();
        QCOMPARE(!fitsAsSet, narrowed);
        // The ink as painted ends before the panel's edge: the last letter whole, none cut.
        const QImage drawn = label->grab().toImage();
        int lastInk = -1;
        for (int x = 0; x < drawn.width(); ++x) {
            for (int y = 0; y < drawn.height(); ++y) {
                if (qGray(drawn.pixel(x, y)) < 160) {
                    lastInk = x;
                    break;
                }
            }
        }
        QVERIFY(lastInk > drawn.width() / 2);
        QVERIFY2(lastInk < drawn.width() - 1, "the ink runs into the label's edge");
    }

    // The test program's folder holds no msg.ini: start-up completes with an empty message.
    void missingMsgIniStartsWithEmptyMessage() {
        QCOMPARE(Module1::AppDir, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        QVERIFY(!QFile::exists(Module1::AppDir + QStringLiteral("msg.ini")));
        QVERIFY(start_->isVisible());
        QCOMPARE(Text(QStringLiteral("Label9(0)")), QString());
        QCOMPARE(Text(QStringLiteral("Text1")), QString());
    }

    void screenWidthRecomputedOnEachActivation() {
        {
            TestSupport::FakeScreen narrow(QSize(800, 600));
            Toolkit::Show(Toolkit::kStartScreen);
            QCOMPARE(Module1::ScreenWidthPx, std::int16_t{800});
        }
        TestSupport::FakeScreen wide(QSize(1280, 1024));
        Toolkit::Show(Toolkit::kStartScreen);
        QCOMPARE(Module1::ScreenWidthPx, std::int16_t{1280});
    }

    void menuButtonsHideAndOpen_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        for (int i = 0; i < 5; ++i) {
            QTest::newRow(qPrintable(kOpenedScreens[i]))
                << QStringLiteral("Command2(%1)").arg(i) << kOpenedScreens[i];
        }
        QTest::newRow("設定") << QStringLiteral("Command1") << QStringLiteral("設定メニュー");
    }
    void menuButtonsHideAndOpen() {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        QTest::mouseClick(Control(button), Qt::LeftButton);
        QVERIFY(!start_->isVisible());
        QCOMPARE(Toolkit::Loaded(Toolkit::kStartScreen), start_);
        Toolkit::Screen* screen = Toolkit::Loaded(opened);
        QVERIFY(screen != nullptr);
        QVERIFY(screen->isVisible());
        for (const QString& other : kOpenedScreens) {
            QCOMPARE(Toolkit::Loaded(other) != nullptr, other == opened);
        }
    }

    void quitAsksAndNoLeavesAll() {
        TestSupport::MessageBoxRecorder boxes;
        boxes.answers = {Toolkit::kMsgNo};
        SetMessage({QStringLiteral("T"), QStringLiteral("B")});
        Toolkit::Show(Toolkit::kStartScreen);
        QTest::mouseClick(Control(QStringLiteral("やめる")), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, QStringLiteral("ほんとにやめるの！"));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::InfoYesNo);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("かくにん"));
        QCOMPARE(ended_, 0);
        QVERIFY(start_->isVisible());
        QCOMPARE(Text(QStringLiteral("Label9(0)")), QStringLiteral("T"));
        QCOMPARE(Text(QStringLiteral("Text1")), QStringLiteral("B"));
        QCOMPARE(Text(QStringLiteral("Label4")), QStringLiteral("せいせき"));
        QVERIFY(Control(QStringLiteral("Image5"))->isEnabled());
    }

    void quitYesEndsProgram() {
        TestSupport::MessageBoxRecorder boxes;
        boxes.answers = {Toolkit::kMsgYes};
        QTest::mouseClick(Control(QStringLiteral("やめる")), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(ended_, 1);
    }

    void closeBoxEndsProgramWithoutQuestion() {
        TestSupport::MessageBoxRecorder boxes;
        start_->close();
        QCOMPARE(ended_, 1);
        QVERIFY(boxes.calls.empty());
    }

    void label1Scolds() {
        TestSupport::MessageBoxRecorder boxes;
        QTest::mouseClick(Control(QStringLiteral("Label1")), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, QStringLiteral("　　　　こらぁ！"));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::OkOnly);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("だめ"));
        QVERIFY(start_->isVisible());
    }
};

QTEST_MAIN(StartScreenTest)
#include "test_start_screen.moc"
