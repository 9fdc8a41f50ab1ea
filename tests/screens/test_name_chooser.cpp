// Choosing who is practising: the start screen shows the child and asks before the first drill
// while the class list has names, and is as it always was without one; the name chooser's big
// numbered buttons fit a small screen and answer the keyboard and a screen reader.

#include "screens/name_chooser.h"
#include "screens/screens.h"
#include "screens/start_screen.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/idle_watch.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"
#include "toolkit/widgets.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace {

class StandInScreen : public Toolkit::Screen {
public:
    explicit StandInScreen(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(3000, 2000);
    }
};

const QStringList kMenus{QStringLiteral("かず"), QStringLiteral("たしざん"),
                         QStringLiteral("ひきざん"), QStringLiteral("かんけい"),
                         QStringLiteral("かけざん")};

// "3=あおき　はると" lines into meibo.ini.
void WriteList(const QStringList& entries) {
    QString text = QStringLiteral("[名簿]\r\n");
    for (const QString& entry : entries) {
        text += entry + QStringLiteral("\r\n");
    }
    TestSupport::WriteBytes(Module1::AppDir + Module1::kClassListFile, TestSupport::Cp932(text));
}

// A class of count, each with the longest name allowed.
QStringList LongNames(int count) {
    QStringList entries;
    for (int n = 1; n <= count; ++n) {
        entries << QStringLiteral("%1=ながさわ　しんのすけ")
                       .arg(n + 54)
                       .replace(QStringLiteral("け"), QString(QChar(u'あ' + n % 40)));
    }
    return entries;
}

Screens::NameChooser* Chooser() {
    return Toolkit::LoadedAs<Screens::NameChooser>(Toolkit::kNameChooser);
}

} // namespace

class NameChooserTest : public QObject {
    Q_OBJECT
    Toolkit::Screen* start_ = nullptr;
    std::unique_ptr<TestSupport::TestAppDir> dir_;

    // The start screen shown again, as after coming back from a menu: it reads the list anew.
    void ShowStart() {
        start_ = Toolkit::Show(Toolkit::kStartScreen);
        TestSupport::Settle();
    }
    QLabel* ChildLabel() { return TestSupport::Find<QLabel>(start_, QStringLiteral("Label10")); }
    QLabel* ChildNumber() { return TestSupport::Find<QLabel>(start_, QStringLiteral("Label11")); }
    // Who the start screen shows: "5ばん いとう　ゆいさん", or its call to choose.
    QString Shown() { return (ChildNumber()->text() + u' ' + ChildLabel()->text()).trimmed(); }
    QWidget* Button(const QString& name) { return TestSupport::Control(start_, name); }
    Toolkit::IdleWatch* Idle() { return start_->findChild<Toolkit::IdleWatch*>(); }
    // The controls Tab reaches from the window on, as many as asked for.
    QStringList TabOrder(int count) {
        QStringList names;
        for (QWidget* w = start_->nextInFocusChain(); w != start_ && names.size() < count;
             w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(start_) && w->isEnabled()) {
                names << w->objectName();
            }
        }
        return names;
    }
    bool Visible(const QString& screen) {
        return Toolkit::Loaded(screen) != nullptr && Toolkit::Loaded(screen)->isVisible();
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterStartScreens();
        for (const QString& name : kMenus) {
            Toolkit::RegisterScreen(name, [name] { return new StandInScreen(name); });
        }
        Toolkit::SetEndOfProgramForTesting([] {});
    }
    void init() {
        start_ = Toolkit::Show(Toolkit::kStartScreen);
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        ShowStart();
    }
    void cleanup() {
        Toolkit::UnloadAll();
        Toolkit::ResetTestSeams();
        Toolkit::SetEndOfProgramForTesting([] {});
        dir_.reset();
    }

    // No list, or one without a usable name: the same controls in the same places, and every
    // drill kind opens at once.
    void withoutNamesTheStartScreenIsAsBefore_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("file");
        QTest::newRow("no list") << QStringList{} << false;
        QTest::newRow("empty list") << QStringList{} << true;
        QTest::newRow("spoilt entries only") << QStringList{"0=ぜろ", "x=だれ", "4="} << true;
    }
    void withoutNamesTheStartScreenIsAsBefore() {
        QFETCH(QStringList, entries);
        QFETCH(bool, file);
        const QList<QWidget*> before = start_->findChildren<QWidget*>();
        const QRect message = TestSupport::Control(start_, QStringLiteral("Text1"))->geometry();
        if (file) {
            WriteList(entries);
        }
        for (int i = 0; i < kMenus.size(); ++i) {
            ShowStart();
            QCOMPARE(start_->findChildren<QWidget*>(), before);
            QCOMPARE(TestSupport::Control(start_, QStringLiteral("Text1"))->geometry(), message);
            TestSupport::Click(Toolkit::kStartScreen, Toolkit::IndexedName("Command2", i));
            QVERIFY(Visible(kMenus[i]));
            QVERIFY(Toolkit::Loaded(Toolkit::kNameChooser) == nullptr);
        }
    }

    void firstDrillAsksWhoFirst() {
        WriteList({"3=あおき　はると", "5=いとう　ゆい", "8=うえだ　そうた"});
        ShowStart();
        QVERIFY(ChildLabel()->isVisible());
        QCOMPARE(Shown(), QStringLiteral("なまえを えらんでね"));
        QVERIFY(Button(QStringLiteral("Command3"))->isVisible());
        QVERIFY(!Button(QStringLiteral("Command_end"))->isVisible());

        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
        QVERIFY(!start_->isVisible());
        QVERIFY(Visible(Toolkit::kNameChooser));
        QVERIFY(Toolkit::Loaded(QStringLiteral("たしざん")) == nullptr);
        TestSupport::Click(Toolkit::kNameChooser, QStringLiteral("Command1(1)"));
        QCOMPARE(Module1::ChosenChild.number, 5);
        QVERIFY(Toolkit::Loaded(Toolkit::kNameChooser) == nullptr);
        QVERIFY(Visible(QStringLiteral("たしざん")));
        QVERIFY(!start_->isVisible());

        Toolkit::Unload(QStringLiteral("たしざん"));
        ShowStart();
        QCOMPARE(Shown(), QStringLiteral("5ばん いとう　ゆいさん"));
        QCOMPARE(ChildLabel()->accessibleName(), QStringLiteral("5ばん　いとう　ゆいさん"));
        // Chosen once, the next drill starts without asking.
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command2(2)"));
        QVERIFY(Visible(QStringLiteral("ひきざん")));
        QVERIFY(Toolkit::Loaded(Toolkit::kNameChooser) == nullptr);
    }

    // おわり forgets who was practising and asks the next child; the one chosen before is
    // neither marked nor kept when the next child goes back instead.
    void endForgetsAndAsksTheNext() {
        WriteList({"3=あおき　はると", "5=いとう　ゆい"});
        ShowStart();
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command3"));
        TestSupport::Click(Toolkit::kNameChooser, QStringLiteral("Command1(0)"));
        QVERIFY(start_->isVisible());
        QCOMPARE(Shown(), QStringLiteral("3ばん あおき　はるとさん"));
        QVERIFY(!Button(QStringLiteral("Command3"))->isVisible());
        QVERIFY(Button(QStringLiteral("Command_end"))->isVisible());

        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command_end"));
        QCOMPARE(Module1::ChosenChild.number, 0);
        Screens::NameChooser* chooser = Chooser();
        QVERIFY(chooser != nullptr && chooser->isVisible());
        QCOMPARE(chooser->focusWidget(), chooser->NameButtons()[0]);
        QCOMPARE(chooser->NameButtons()[0]->FaceColor(), chooser->NameButtons()[1]->FaceColor());
        TestSupport::Click(Toolkit::kNameChooser, QStringLiteral("Command1(1)"));
        QVERIFY(start_->isVisible());
        QCOMPARE(Shown(), QStringLiteral("5ばん いとう　ゆいさん"));

        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command_end"));
        TestSupport::Click(Toolkit::kNameChooser, QStringLiteral("Command2"));
        QVERIFY(start_->isVisible());
        QCOMPARE(Module1::ChosenChild.number, 0);
        QCOMPARE(Shown(), QStringLiteral("なまえを えらんでね"));
    }

    // Left alone for the teacher's time (5 minutes unless meibo.ini says otherwise), the
    // program forgets the child: the screen asks again, and a press that comes after the spell
    // asks before its drill even before the screen noticed. Any input starts the spell again.
    void idleForgets_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<qint64>("limitMs");
        QTest::newRow("default") << QString() << qint64{5 * 60000};
        QTest::newRow("teacher's 12 minutes") << "わすれるまで=12" << qint64{12 * 60000};
        QTest::newRow("never") << "わすれるまで=0" << qint64{0};
    }
    void idleForgets() {
        QFETCH(QString, setting);
        QFETCH(qint64, limitMs);
        qint64 now = 1000;
        Toolkit::SetIdleClockForTesting([&now] { return now; });
        QStringList entries{"3=あおき　はると", "5=いとう　ゆい"};
        if (!setting.isEmpty()) {
            entries << QStringLiteral("[設定]") << setting;
        }
        WriteList(entries);
        ShowStart();
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command3"));
        TestSupport::Click(Toolkit::kNameChooser, QStringLiteral("Command1(1)"));
        QCOMPARE(Module1::ChosenChild.number, 5);
        const qint64 never = 24 * 3600000;
        now += (limitMs > 0 ? limitMs : never) - 1;
        Idle()->Check();
        QCOMPARE(Module1::ChosenChild.number, 5);
        // A key press starts the spell over.
        QTest::keyClick(Button(QStringLiteral("Command_end")), Qt::Key_Shift);
        now += limitMs > 0 ? limitMs - 1 : never;
        Idle()->Check();
        QCOMPARE(Module1::ChosenChild.number, 5);
        if (limitMs == 0) {
            return;
        }
        now += 1;
        Idle()->Check();
        QCOMPARE(Module1::ChosenChild.number, 0);
        QCOMPARE(Shown(), QStringLiteral("なまえを えらんでね"));

        // Chosen again, then a drill pressed after the spell, before the screen looked.
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command3"));
        TestSupport::Click(Toolkit::kNameChooser, QStringLiteral("Command1(0)"));
        QCOMPARE(Module1::ChosenChild.number, 3);
        now += limitMs;
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
        QCOMPARE(Module1::ChosenChild.number, 0);
        QVERIFY(Visible(Toolkit::kNameChooser));
        QVERIFY(Toolkit::Loaded(QStringLiteral("たしざん")) == nullptr);
    }

    // With a list, Tab starts at who is practising, then the drills in their order; without
    // one, at the first drill as ever.
    void tabStartsWithTheName() {
        QCOMPARE(TabOrder(2), (QStringList{"Command2(0)", "Command2(1)"}));
        WriteList({"3=あおき　はると"});
        ShowStart();
        QCOMPARE(TabOrder(3), (QStringList{"Command3", "Command2(0)", "Command2(1)"}));
        Module1::ChosenChild = {3, QStringLiteral("あおき　はると")};
        ShowStart();
        QCOMPARE(TabOrder(3), (QStringList{"Command_end", "Command2(0)", "Command2(1)"}));
        QVERIFY(Button(QStringLiteral("Command_end"))
                    ->accessibleDescription()
                    .startsWith(QStringLiteral("3ばん　あおき　はるとさん")));
        QCOMPARE(TabOrder(20).last(), QStringLiteral("Image5"));
    }

    // もどる, or Esc as on the settings screens.
    void backChoosesNobody_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("もどる") << false;
        QTest::newRow("Esc") << true;
    }
    void backChoosesNobody() {
        QFETCH(bool, escape);
        WriteList({"3=あおき　はると"});
        ShowStart();
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command2(0)"));
        if (escape) {
            QVERIFY(QTest::qWaitForWindowActive(Chooser()));
            QTest::keyClick(Chooser()->focusWidget(), Qt::Key_Escape);
            TestSupport::Settle();
        } else {
            TestSupport::Click(Toolkit::kNameChooser, QStringLiteral("Command2"));
        }
        QCOMPARE(Module1::ChosenChild.number, 0);
        QVERIFY(start_->isVisible());
        QVERIFY(Toolkit::Loaded(QStringLiteral("かず")) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kNameChooser) == nullptr);
    }

    // The list is read at every return to the start screen: a child renamed, renumbered or
    // removed meanwhile is asked again, and an emptied list gives the screen back as it was.
    void listChangesAreFollowed_data() {
        QTest::addColumn<QStringList>("listNow");
        QTest::newRow("renamed") << QStringList{"3=あおき　はるか", "5=いとう　ゆい"};
        QTest::newRow("renumbered") << QStringList{"4=あおき　はると", "5=いとう　ゆい"};
        QTest::newRow("removed") << QStringList{"5=いとう　ゆい"};
    }
    void listChangesAreFollowed() {
        QFETCH(QStringList, listNow);
        WriteList({"3=あおき　はると", "5=いとう　ゆい"});
        Module1::ChosenChild = {3, QStringLiteral("あおき　はると")};
        ShowStart();
        QCOMPARE(Shown(), QStringLiteral("3ばん あおき　はるとさん"));
        WriteList(listNow);
        ShowStart();
        QCOMPARE(Module1::ChosenChild.number, 0);
        QCOMPARE(Shown(), QStringLiteral("なまえを えらんでね"));
        const QRect shortMessage =
            TestSupport::Control(start_, QStringLiteral("Text1"))->geometry();
        WriteList({});
        ShowStart();
        QVERIFY(!ChildLabel()->isVisible());
        QVERIFY(!Button(QStringLiteral("Command3"))->isVisible());
        QVERIFY(!Button(QStringLiteral("Command_end"))->isVisible());
        QVERIFY(TestSupport::Control(start_, QStringLiteral("Text1"))->height() >
                shortMessage.height());
    }

    // On a screen of 800 × 600 the window with its frame stays inside the free area, and every
    // name button shows its whole number and name, for any size of class.
    void chooserFitsASmallScreen_data() {
        QTest::addColumn<int>("children");
        for (const int n : {1, 12, 13, 24, 25, 45}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 children").arg(n))) << n;
        }
    }
    void chooserFitsASmallScreen() {
        QFETCH(int, children);
        TestSupport::FakeScreen small(QSize(800, 600));
        Toolkit::SetAvailableAreaForTesting(QRect(0, 0, 800, 572));
        WriteList(LongNames(children));
        ShowStart();
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
        Screens::NameChooser* chooser = Chooser();
        QVERIFY(chooser != nullptr);
        QVERIFY(QRect(0, 0, 800, 572).contains(chooser->frameGeometry()));
        const auto& buttons = chooser->NameButtons();
        QCOMPARE(static_cast<int>(buttons.size()), children);
        const auto list = Module1::LoadClassList(Module1::AppDir);
        QWidget* previous = nullptr;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            Toolkit::CommandButton* b = buttons[i];
            QVERIFY(chooser->rect().contains(b->geometry()));
            QCOMPARE(b->accessibleName(), Module1::ChildCaption(list[i]));
            // The number above the name, or before it on one line where that gives larger letters.
            const QString number = QString::number(list[i].number);
            QVERIFY2(b->text() == number + u'\n' + list[i].name ||
                         b->text() == number + QChar(0x3000) + list[i].name,
                     qPrintable(b->text()));
            // Never smaller than a class of that size had before.
            QVERIFY2(b->font().pointSizeF() >= (children <= 12   ? 16
                                                : children <= 24 ? 13
                                                                 : 10.5),
                     qPrintable(b->text()));
            const QRect ink =
                b->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignCenter, b->text());
            QVERIFY2(ink.width() <= b->width() - 6 && ink.height() <= b->height() - 4,
                     qPrintable(b->text()));
            QVERIFY(b->height() >= 30);
            for (std::size_t j = 0; j < i; ++j) {
                QVERIFY(!b->geometry().intersects(buttons[j]->geometry()));
            }
            QVERIFY(!b->geometry().intersects(chooser->BackButton()->geometry()));
            // Tab walks the names in list order.
            if (previous != nullptr) {
                QCOMPARE(previous->nextInFocusChain(), b);
            }
            previous = b;
        }
        QCOMPARE(previous->nextInFocusChain(), chooser->BackButton());
    }

    // A first-grader reads a big class's names too: at least 14 points for up to 45 children on
    // 1024 × 768 and larger screens, the longest names included, every name whole on its button.
    void bigClassesGetBigNames_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("children");
        QTest::addColumn<bool>("longest");
        for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
            for (const int n : {25, 35, 45}) {
                for (const bool longest : {false, true}) {
                    QTest::addRow("%dx%d, %d children%s", screen.width(), screen.height(), n,
                                  longest ? ", the longest names" : "")
                        << screen << n << longest;
                }
            }
        }
    }
    void bigClassesGetBigNames() {
        QFETCH(QSize, screen);
        QFETCH(int, children);
        QFETCH(bool, longest);
        TestSupport::FakeScreen fake(screen);
        const QRect free(0, 0, screen.width(), screen.height() - 40);
        Toolkit::SetAvailableAreaForTesting(free);
        QStringList entries = LongNames(children);
        if (!longest) {
            // Names as a class has them: a family and a given name of two or three kana each.
            const QStringList families{"あおき", "いとう", "うえだ", "かとう", "きむら", "こが"};
            const QStringList given{"はると", "ゆい", "そうた", "めい", "れん", "ひなた", "りこ"};
            for (int i = 0; i < children; ++i) {
                entries[i] = QStringLiteral("%1=%2　%3")
                                 .arg(i + 1)
                                 .arg(families[i % families.size()], given[i % given.size()]);
            }
        }
        WriteList(entries);
        ShowStart();
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command2(1)"));
        Screens::NameChooser* chooser = Chooser();
        QVERIFY(chooser != nullptr);
        QVERIFY(free.contains(chooser->frameGeometry()));
        for (Toolkit::CommandButton* b : chooser->NameButtons()) {
            QVERIFY2(b->font().pointSizeF() >= 14,
                     qPrintable(QString::number(b->font().pointSizeF())));
            const QRect ink =
                b->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignCenter, b->text());
            QVERIFY2(ink.width() <= b->width() - 6 && ink.height() <= b->height() - 4,
                     qPrintable(b->text()));
            QVERIFY(chooser->rect().contains(b->geometry()));
            QVERIFY(!b->geometry().intersects(chooser->BackButton()->geometry()));
        }
    }

    void closeBoxIsRefused() {
        WriteList({"3=あおき　はると"});
        ShowStart();
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command3"));
        QVERIFY(!Chooser()->close());
        QVERIFY(Visible(Toolkit::kNameChooser));
    }

    // The arrow keys walk the grid as it is seen, Enter chooses.
    void keyboardChooses() {
        WriteList({"1=あ", "2=い", "3=う", "4=え", "5=お", "6=か", "7=き"});
        ShowStart();
        TestSupport::Click(Toolkit::kStartScreen, QStringLiteral("Command2(3)"));
        Screens::NameChooser* chooser = Chooser();
        QCOMPARE(chooser->focusWidget(), chooser->NameButtons()[0]);
        QTest::keyClick(chooser->focusWidget(), Qt::Key_Right);
        QTest::keyClick(chooser->focusWidget(), Qt::Key_Down);
        QCOMPARE(chooser->focusWidget(), chooser->NameButtons()[4]);
        QTest::keyClick(chooser->focusWidget(), Qt::Key_Down); // no button below: stays
        QTest::keyClick(chooser->focusWidget(), Qt::Key_Left);
        QCOMPARE(chooser->focusWidget(), chooser->NameButtons()[3]);
        QTest::keyClick(chooser->focusWidget(), Qt::Key_Return);
        TestSupport::Settle();
        QCOMPARE(Module1::ChosenChild.number, 4);
        QVERIFY(Visible(QStringLiteral("かんけい")));
    }

    // The longest name of the largest number is shown whole and large beside its button, clear
    // of every control, also while the notice that results are not kept takes the line below;
    // the number above it is large and inside the panel too, and heard once, with the name. The
    // message keeps the room of its lines (three, or two above the notice) without scrolling.
    void startScreenFitsTheLongestName_data() {
        QTest::addColumn<bool>("recordWritable");
        QTest::newRow("results kept") << true;
        QTest::newRow("results not kept") << false;
    }
    void startScreenFitsTheLongestName() {
        QFETCH(bool, recordWritable);
        if (!recordWritable) {
            QVERIFY(QFile::remove(Module1::AppDir + QStringLiteral("seiseki.txt")));
        }
        WriteList({"99=ながさわ　しんのすけ", "1=あお"});
        Module1::ChosenChild = {99, QStringLiteral("ながさわ　しんのすけ")};
        // The shipped message of three lines; two where the notice takes the line below.
        Module1::LoadMessageSettings();
        if (!recordWritable) {
            Module1::MsgSections[0].values[1] =
                QStringLiteral("きょうは　ひきざん。\nがんばろう！");
        }
        ShowStart();
        // As drawn on this screen, smaller where the window was fitted to it.
        const double fit = start_->FitScale();
        QLabel* label = ChildLabel();
        QLabel* number = ChildNumber();
        QCOMPARE(Shown(), QStringLiteral("99ばん ながさわ　しんのすけさん"));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        // Larger than anything else on the screen but the title.
        QVERIFY(label->font().pointSizeF() >= 16 * fit);
        QVERIFY(number->font().pointSizeF() >= 16 * fit);
        const QRect inside = TestSupport::Control(start_, QStringLiteral("Shape2"))
                                 ->geometry()
                                 .adjusted(2, 2, -2, -2);
        for (QLabel* line : {number, label}) {
            QVERIFY2(inside.contains(line->geometry()), qPrintable(line->objectName()));
            QVERIFY(line->fontMetrics().height() <= line->height());
        }
        QVERIFY(QAccessible::queryAccessibleInterface(number)->state().invisible);
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                 QStringLiteral("99ばん　ながさわ　しんのすけさん"));
        auto* notice = TestSupport::Find<QLabel>(start_, QStringLiteral("Label5"));
        QCOMPARE(notice != nullptr && !notice->isHidden(), !recordWritable);
        auto* message = TestSupport::Find<QPlainTextEdit>(start_, QStringLiteral("Text1"));
        QCOMPARE(message->document()->blockCount(), recordWritable ? 3 : 2);
        QCOMPARE(message->verticalScrollBar()->maximum(), 0);
        const QList<QWidget*> child{label, number, Button(QStringLiteral("Command_end")),
                                    Button(QStringLiteral("Command3"))};
        for (QWidget* mine : child) {
            QVERIFY(start_->rect().contains(mine->geometry()));
            if (auto* button = qobject_cast<QPushButton*>(mine)) {
                QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <=
                        button->width() - 8);
            }
            for (QWidget* w : start_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child.contains(w) || w->isHidden() ||
                    w->objectName().startsWith(QStringLiteral("Shape"))) {
                    continue;
                }
                QVERIFY2(!mine->geometry().intersects(w->geometry()),
                         qPrintable(mine->objectName() + u' ' + w->objectName()));
            }
        }
        // A short name keeps the largest face.
        Module1::ChosenChild = {1, QStringLiteral("あお")};
        ShowStart();
        QVERIFY(label->font().pointSizeF() > 20 * fit);
        // Without the list again, the message has back all the room it had.
        const int withChild = message->height();
        WriteList({});
        ShowStart();
        QVERIFY(message->height() > withChild);
    }
};

QTEST_MAIN(NameChooserTest)
#include "test_name_chooser.moc"
