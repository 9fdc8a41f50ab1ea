// クラス, せいせき and けいさん表 on the screens schools have, small or drawn larger for a teacher
// of low vision: the desk keeps a grid or table of at least five rows, the chart with every number
// of its axes, the legend and the status line whole; it shrinks its secondary texts first and
// scrolls as a last resort. The screen's size comes from the platform (offscreen's
// configuration, or with SANSU_WM_DESKTOP an X server and openbox of the test's own, with a
// panel); SANSU_DESK_SCALE is the program's own scale, as the start takes it from hyouji.ini,
// on top of any QT_SCALE_FACTOR. With SANSU_SCREENSHOTS naming a folder, each screen is saved
// there to be looked at.

#include "desk_support.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/display_server.h"
#include "teacher/class_view.h"
#include "teacher/fact_grid_view.h"
#include "teacher/grade_chart.h"
#include "teacher/teacher_output.h"
#include "teacher/worksheet_print.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QWindow>
#include <memory>

namespace {

// The free height (in the program's pixels) from which the chart never folds.
constexpr int kRoomForTheChart = 500;

QString& WhyNoDisplay() {
    static QString why;
    return why;
}

bool UnderWindowManager() {
    return qEnvironmentVariableIsSet("SANSU_WM_DESKTOP");
}

QString SizeName() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QStringLiteral("%1x%2 scale %3")
        .arg(screen.width())
        .arg(screen.height())
        .arg(QGuiApplication::primaryScreen()->devicePixelRatio());
}

} // namespace

class DeskSizesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;

    // Where the window may lie: the free area the window manager leaves, or the screen's.
    static QRect FreeArea() {
        if (!UnderWindowManager()) {
            return QGuiApplication::primaryScreen()->availableGeometry();
        }
        // The panel's edge in the screen's pixels; the windows' frames in Qt's larger ones.
        const QRect free = TestSupport::FreeArea(TestSupport::DesktopAsked());
        const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        return QRectF(free.x() / ratio, free.y() / ratio, free.width() / ratio,
                      free.height() / ratio)
            .toAlignedRect();
    }

    static void Keep(QWidget* screen, const QString& what) {
        const QString folder = qEnvironmentVariable("SANSU_SCREENSHOTS");
        if (folder.isEmpty()) {
            return;
        }
        QTest::qWait(300);
        const QString file = QStringLiteral("%1/%2 %3.png").arg(folder, what, SizeName());
        if (UnderWindowManager()) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        } else {
            screen->grab().save(file);
        }
    }

    // The frame inside the free area, as the window system reports it.
    static void ExpectInsideTheFreeArea(Toolkit::Screen* screen) {
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        const QRect free = FreeArea();
        if (UnderWindowManager()) {
            QWindow* native = screen->windowHandle();
            QTRY_VERIFY_WITH_TIMEOUT(!native->frameMargins().isNull(), 20000);
            QTRY_VERIFY2_WITH_TIMEOUT(free.contains(native->frameGeometry()),
                                      qPrintable(TestSupport::RectText(native->frameGeometry())),
                                      20000);
        } else {
            QVERIFY2(free.contains(screen->frameGeometry()),
                     qPrintable(TestSupport::RectText(screen->frameGeometry())));
        }
    }

    // The page's part that the window shows as the screen opens.
    static QRect FirstView(QWidget* screen) {
        auto* scroll = TestSupport::Control<QScrollArea>(screen, "Scroll_desk");
        return QRect(QPoint(0, scroll->verticalScrollBar()->value()), scroll->viewport()->size());
    }
    static QRect InPage(QWidget* screen, const QWidget* part) {
        const QWidget* page = TestSupport::Control<QScrollArea>(screen, "Scroll_desk")->widget();
        return QRect(part->mapTo(page, QPoint(0, 0)), part->size());
    }
    static void ExpectInFirstView(QWidget* screen, const QWidget* part) {
        QVERIFY2(FirstView(screen).contains(InPage(screen, part)),
                 qPrintable(part->objectName() + u' ' +
                            TestSupport::RectText(InPage(screen, part)) + QStringLiteral(" in ") +
                            TestSupport::RectText(FirstView(screen))));
    }

    // A table that shows at least rows whole rows under its heads, as the screen opens.
    static void ExpectRows(QWidget* screen, const char* name, int rows) {
        auto* table = TestSupport::Control<QTableView>(screen, name);
        QVERIFY(table != nullptr && table->isVisible());
        const QRect view = FirstView(screen);
        QVERIFY2(InPage(screen, table).top() >= view.top(), name);
        const QRect cells = InPage(screen, table->viewport()).intersected(view);
        const int shown = cells.height() / table->verticalHeader()->defaultSectionSize();
        QVERIFY2(shown >= rows,
                 qPrintable(QStringLiteral("%1: %2 rows in view, %3 in the table")
                                .arg(name)
                                .arg(shown)
                                .arg(table->viewport()->height() /
                                     table->verticalHeader()->defaultSectionSize())));
    }

    // Every label of the chart's axes shows its whole text: Qt Charts puts 「...」 in place of
    // a label it has no room for. The value axis shows at least three numbers.
    static void ExpectChartNumbers(QWidget* screen) {
        auto* view = TestSupport::Control<QChartView>(screen, "Chart");
        QVERIFY(view != nullptr && view->isVisible());
        QVERIFY2(view->height() >= 100, qPrintable(QString::number(view->height())));
        QTest::qWait(50); // a layout the chart asked for itself
        int numbers = 0;
        QStringList seen;
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text == nullptr || !text->isVisible()) {
                continue;
            }
            const QString label = text->toPlainText();
            seen << label;
            QVERIFY2(!label.contains(QStringLiteral("...")) && !label.contains(u'…'),
                     qPrintable(seen.join(u' ')));
            bool number = false;
            label.toInt(&number);
            numbers += number ? 1 : 0;
        }
        QVERIFY2(numbers >= 3, qPrintable(seen.join(u' ')));
    }

    // The chart: in the first view, high enough to read and every number of its axes whole; or,
    // where the rows, the legend and the status line took its room, folded behind 「グラフ」,
    // which is in view and shows it so (the window scrolling to it). Only a low screen folds it.
    static void ExpectChart(QWidget* screen) {
        auto* view = TestSupport::Control<QChartView>(screen, "Chart");
        auto* box = TestSupport::Control<QCheckBox>(screen, "Check_chart");
        QVERIFY(view != nullptr && box != nullptr);
        if (!box->isVisible()) {
            ExpectInFirstView(screen, view);
            ExpectChartNumbers(screen);
            return;
        }
        QVERIFY2(FreeArea().height() < kRoomForTheChart, qPrintable(SizeName()));
        QVERIFY(!box->isChecked() && !view->isVisible());
        ExpectInFirstView(screen, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        QTRY_VERIFY(view->isVisible());
        QTRY_VERIFY2(FirstView(screen).contains(InPage(screen, view)) ||
                         InPage(screen, view).contains(FirstView(screen)),
                     qPrintable(TestSupport::RectText(InPage(screen, view))));
        ExpectChartNumbers(screen);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        QTRY_VERIFY(!view->isVisible());
    }

    // A label shows its whole text: as wide as its text, inside the page that holds it.
    static void ExpectWhole(QLabel* label) {
        QVERIFY(label != nullptr);
        QVERIFY2(label->isVisible(), qPrintable(label->objectName()));
        const QMargins m = label->contentsMargins();
        if (label->wordWrap()) {
            // One line of status: a second would be cut on a small screen.
            QVERIFY2(label->heightForWidth(label->width()) <=
                         label->fontMetrics().lineSpacing() * 3 / 2 + m.top() + m.bottom(),
                     qPrintable(label->objectName() + u' ' + label->text()));
        } else {
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()) +
                                           m.left() + m.right(),
                     qPrintable(label->objectName() + u' ' + label->text()));
        }
        QWidget* page = label->parentWidget();
        QVERIFY(page->rect().contains(label->geometry()));
    }

    // Tab goes round every control the teacher can use, and each comes into view as it takes
    // the focus: on a page that scrolls, the page scrolls to it.
    static void ExpectEveryControlByTab(QWidget* screen) {
        auto* scroll = TestSupport::Control<QScrollArea>(screen, "Scroll_desk");
        // Under a window manager the window takes the keys once it is made active.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QWidget* start = QApplication::focusWidget();
        QVERIFY(start != nullptr && start->window() == screen);
        QSet<const QWidget*> reached;
        QWidget* now = start;
        for (int press = 0; press < 300; ++press) {
            QTest::keyClick(now, Qt::Key_Tab);
            now = QApplication::focusWidget();
            QVERIFY(now != nullptr && now->window() == screen);
            for (QWidget* w = now; w != nullptr && w != screen; w = w->parentWidget()) {
                reached.insert(w);
            }
            const QRect where = scroll != nullptr
                                    ? InPage(screen, now)
                                    : QRect(now->mapTo(screen, QPoint(0, 0)), now->size());
            const QRect view = scroll != nullptr ? FirstView(screen) : screen->rect();
            QVERIFY2(view.contains(where) ||
                         (where.height() > view.height() && view.intersects(where)),
                     qPrintable(now->objectName() + u' ' + TestSupport::RectText(where) +
                                QStringLiteral(" in ") + TestSupport::RectText(view)));
            if (now == start) {
                break;
            }
        }
        for (const QWidget* w : screen->findChildren<QWidget*>()) {
            const QWidget* owner = w->parentWidget();
            const bool inner = qobject_cast<const QAbstractSpinBox*>(owner) != nullptr ||
                               qobject_cast<const QComboBox*>(owner) != nullptr ||
                               qobject_cast<const QAbstractScrollArea*>(owner) != nullptr;
            if (inner || !w->isVisible() || !w->isEnabled() || w->window() != screen ||
                (w->focusPolicy() & Qt::TabFocus) == 0) {
                continue;
            }
            QVERIFY2(reached.contains(w) || reached.contains(w->focusProxy()),
                     qPrintable(QStringLiteral("%1 %2 never reached by Tab")
                                    .arg(QString::fromLatin1(w->metaObject()->className()),
                                         w->objectName())));
        }
    }

    static void ExpectButtonsWhole(QWidget* screen) {
        for (QPushButton* button : screen->findChildren<QPushButton*>()) {
            if (!button->isVisible() || button->window() != screen) {
                continue;
            }
            QVERIFY2(button->width() >= button->sizeHint().width() - 2 &&
                         button->height() >= button->sizeHint().height() - 2,
                     qPrintable(button->objectName()));
        }
    }

    // The window scrolls only where the least the desk needs is more than the free area.
    static void ExpectScrollOnlyWhenNeeded(QWidget* screen) {
        auto* scroll = TestSupport::Control<QScrollArea>(screen, "Scroll_desk");
        QVERIFY(scroll != nullptr);
        const QWidget* page = scroll->widget();
        const QSize least = page->minimumSizeHint();
        const int high =
            std::max(least.height(), page->heightForWidth(scroll->viewport()->width()));
        const bool needed =
            high > scroll->viewport()->height() || least.width() > scroll->viewport()->width();
        QCOMPARE(scroll->verticalScrollBar()->isVisible() ||
                     scroll->horizontalScrollBar()->isVisible(),
                 needed);
    }

    // What every desk screen shows in its first view whole: its legend and its status line; and
    // its buttons whole, the window scrolling only where it must.
    static void ExpectDeskWhole(QWidget* screen, const char* statusName) {
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->objectName().startsWith(QStringLiteral("Label_legend"))) {
                ExpectWhole(label);
                ExpectInFirstView(screen, label);
            }
        }
        auto* status = TestSupport::Control<QLabel>(screen, statusName);
        ExpectWhole(status);
        ExpectInFirstView(screen, status);
        ExpectButtonsWhole(screen);
        ExpectScrollOnlyWhenNeeded(screen);
    }

private Q_SLOTS:
    void initTestCase() {
        if (!WhyNoDisplay().isEmpty()) {
            QSKIP(qPrintable(WhyNoDisplay()));
        }
        TestSupport::PrepareDeskScreens();
    }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
        TestSupport::WriteClassOf35(dir_->path());
    }
    void cleanup() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

    void classViewIsWhole() {
        auto* screen =
            TestSupport::OpenFromSettingsMenu<Teacher::ClassView>(2, Toolkit::kClassView);
        QVERIFY(screen != nullptr);
        ExpectInsideTheFreeArea(screen);
        QTRY_VERIFY(!screen->Reading());
        ExpectRows(screen, "Table_class", 5);
        ExpectDeskWhole(screen, "Label_status");
        // Seen as a teacher looks for who needs help: the first column, lowest first.
        TestSupport::Control<QTableView>(screen, "Table_class")
            ->horizontalHeader()
            ->sectionClicked(1);
        Keep(screen, QStringLiteral("class-view"));
        ExpectChart(screen);
        ExpectEveryControlByTab(screen);
    }

    void gradeScreenIsWhole() {
        auto* screen =
            TestSupport::OpenFromSettingsMenu<Teacher::GradeChart>(0, Toolkit::kGradeChart);
        QVERIFY(screen != nullptr);
        ExpectInsideTheFreeArea(screen);
        QTRY_VERIFY(!screen->Reading());
        ExpectRows(screen, "Table_drills", 5);
        ExpectRows(screen, "Table_titles", 2);
        ExpectDeskWhole(screen, "Label_file");
        Keep(screen, QStringLiteral("teacher-grades"));
        ExpectChart(screen);
        ExpectEveryControlByTab(screen);
    }

    void factGridIsWhole() {
        auto* view = TestSupport::OpenFromSettingsMenu<Teacher::ClassView>(2, Toolkit::kClassView);
        QVERIFY(view != nullptr);
        QTest::mouseClick(TestSupport::Control<QPushButton>(view, "Command_facts"), Qt::LeftButton);
        auto* screen = Toolkit::LoadedAs<Teacher::FactGridView>(Toolkit::kFactGrid);
        QVERIFY(screen != nullptr);
        ExpectInsideTheFreeArea(screen);
        QTRY_VERIFY(!screen->Reading());
        ExpectRows(screen, "Table_fact(1)", 5);
        ExpectDeskWhole(screen, "Label_status");
        Keep(screen, QStringLiteral("fact-grid"));
        ExpectEveryControlByTab(screen);
    }

    // プリント印刷 at its tallest: the child's choice shown for the hardest facts, and three
    // notes under the fields (the count, the limit told, the number a print was made with).
    void printScreenIsWhole() {
        const QString pdf = dir_->file(QStringLiteral("out.pdf"));
        Teacher::SetSaveFileChooser([&pdf](const QString&) { return pdf; });
        auto* screen =
            TestSupport::OpenFromSettingsMenu<Teacher::WorksheetPrint>(1, Toolkit::kWorksheetPrint);
        QVERIFY(screen != nullptr);
        ExpectInsideTheFreeArea(screen);
        auto* sheets = TestSupport::Control<QSpinBox>(screen, "Spin_sheets");
        sheets->setFocus();
        QTest::keyClick(sheets, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sheets, QStringLiteral("99"));
        QTest::keyClick(sheets, Qt::Key_Return);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        auto* set = TestSupport::Control<QComboBox>(screen, "Combo_set");
        set->setCurrentIndex(set->count() - 1);
        auto* who = TestSupport::Control<QComboBox>(screen, "Combo_who");
        QTRY_VERIFY(who->isVisible());
        auto* pages = TestSupport::Control<QLabel>(screen, "Label_pages");
        QCOMPARE(pages->text().count(u'\n'), 2);
        QVERIFY2(pages->height() >= pages->heightForWidth(pages->width()),
                 qPrintable(pages->text()));
        // Nothing past the window's edge, where it would be cut, and no field squashed below its
        // text's height.
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            if (w->isVisible() && w->parentWidget() == screen) {
                QVERIFY2(screen->rect().contains(w->geometry()),
                         qPrintable(w->objectName() + u' ' + TestSupport::RectText(w->geometry())));
                if (qobject_cast<QComboBox*>(w) != nullptr ||
                    qobject_cast<QAbstractSpinBox*>(w) != nullptr) {
                    QVERIFY2(w->height() >= w->sizeHint().height() - 2,
                             qPrintable(QStringLiteral("%1 %2 high of %3")
                                            .arg(w->objectName())
                                            .arg(w->height())
                                            .arg(w->sizeHint().height())));
                }
            }
        }
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->wordWrap()) {
                // The captions' 「&」 marks their key and is not drawn.
                const QString shown = QString(label->text()).remove(u'&');
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(shown),
                         qPrintable(shown));
            }
        }
        ExpectButtonsWhole(screen);
        Keep(screen, QStringLiteral("teacher-print"));
        screen->findChild<QComboBox*>(QStringLiteral("Combo_kind"))->setFocus();
        ExpectEveryControlByTab(screen);
        Teacher::SetSaveFileChooser({});
    }
};

int main(int argc, char* argv[]) {
    TestSupport::DisplayServer server;
    if (UnderWindowManager()) {
        const QString display = server.Start(TestSupport::DesktopAsked(), &WhyNoDisplay());
        if (!display.isEmpty()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
    }
    Toolkit::ScaleWholeProgram(
        qEnvironmentVariable("SANSU_DESK_SCALE", QStringLiteral("1")).toDouble());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    DeskSizesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desk_sizes.moc"
