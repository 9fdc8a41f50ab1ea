// けいさん表 as a teacher uses it: opened from クラス on a child's row, the fixture record's
// cells in their colours and marks (known, slow, missed, not tried) with their figures on hover
// and for a screen reader, the whole class by most children, the teacher's time, the dates,
// opened from せいせき without a class list, and printed as a PDF of a page per kind.

#include "desk_support.h"
#include "files/cp932.h"
#include "records/answer_record.h"
#include "settings/class_list.h"
#include "settings/drill_kinds.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/widget_driver.h"
#include "teacher/class_view.h"
#include "teacher/fact_grid_view.h"
#include "teacher/grade_chart.h"
#include "teacher/teacher_output.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QTableWidget* Grid(QWidget* screen, std::int16_t kind) {
    return TestSupport::Control<QTableWidget>(
        screen, QStringLiteral("Table_fact(%1)").arg(kind).toLatin1().constData());
}

// The cell of a + b (rows and columns start at the grid's first numbers).
QTableWidgetItem* Cell(QTableWidget* table, int a, int b) {
    return table->item(a - table->verticalHeaderItem(0)->text().toInt(),
                       b - table->horizontalHeaderItem(0)->text().toInt());
}

QColor Colour(Toolkit::BgrColor colour) {
    return Toolkit::Bgr(colour);
}

} // namespace

class FactGridViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TestAppDir> dir_;
    QString out_;

    QString Home() const { return dir_->path(); }

    void WriteClass() {
        TestSupport::WriteBytes(
            Home() + Module1::kClassListFile,
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n3=うえだ　そうた\r\n5=えもと　りこ\r\n")));
        QDir(Home()).mkdir(QStringLiteral("seiseki"));
        TestSupport::WriteBytes(
            Home() + Module1::ChildAnswerFileName(3),
            TestSupport::ReadBytes(TestSupport::Fixture(QStringLiteral("kotae_fixture.csv"))));
        // Child 5 missed 2 + 3 twice and knows 6 + 7.
        QByteArray five = Module1::AnswerRecordHeader();
        for (const auto& [a, b, right] :
             {std::tuple{2, 3, false}, std::tuple{2, 3, false}, std::tuple{6, 7, true}}) {
            five += Module1::AnswerLine({QDate(2024, 5, 14), QTime(9, 0), 5, 1,
                                         static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                                         0, right, 1.0});
        }
        TestSupport::WriteBytes(Home() + Module1::ChildAnswerFileName(5), five);
    }

    Teacher::FactGridView* OpenFromClassView(int row) {
        auto* view = TestSupport::OpenFromSettingsMenu<Teacher::ClassView>(2, Toolkit::kClassView);
        if (view == nullptr) {
            qFatal("クラス did not open");
        }
        auto* table = TestSupport::Control<QAbstractItemView>(view, "Table_class");
        table->setCurrentIndex(table->model()->index(row, 0));
        QTest::mouseClick(TestSupport::Control<QPushButton>(view, "Command_facts"), Qt::LeftButton);
        auto* grid = Toolkit::LoadedAs<Teacher::FactGridView>(Toolkit::kFactGrid);
        if (grid == nullptr) {
            qFatal("けいさん表 did not open");
        }
        TestSupport::WaitForReading(grid);
        return grid;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::PrepareDeskScreens(); }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
        Module1::SetTodayForTesting(QDate(2024, 6, 1));
        out_ = dir_->file(QStringLiteral("out"));
        Teacher::SetSaveFileChooser([this](const QString& suggested) {
            return out_ + suggested.mid(suggested.lastIndexOf(u'.'));
        });
    }
    void cleanup() {
        Teacher::SetSaveFileChooser(nullptr);
        Module1::SetTodayForTesting({});
        Toolkit::UnloadAll();
        dir_.reset();
    }

    void aChildsGridFromTheClassView() {
        WriteClass();
        Teacher::FactGridView* screen = OpenFromClassView(0);
        QVERIFY(screen->isVisible());
        TestSupport::ExpectFitsAndNamed(screen);
        auto* who = TestSupport::Control<QComboBox>(screen, "Combo_who");
        QCOMPARE(who->currentText(), QStringLiteral("3ばん　うえだ　そうた"));
        QCOMPARE(who->itemText(0), QStringLiteral("クラスぜんたい"));
        QCOMPARE(TestSupport::Control<QDateEdit>(screen, "Date_from")->date(), QDate(2024, 4, 1));
        TestSupport::Control<QDateEdit>(screen, "Date_from")->setDate(QDate(2024, 5, 1));

        QTableWidget* addition = Grid(screen, Module1::kKindAddition);
        QCOMPARE(addition->accessibleName(), QStringLiteral("たしざんの けいさん表"));
        const struct {
            int a, b;
            const char* mark;
            Toolkit::BgrColor colour;
            const char* told;
        } cells[] = {
            {2, 3, "○", Toolkit::kPaleGreen, "2 + 3、できる、3回　正答 100%　中央値 1.5秒"},
            {4, 5, "△", Toolkit::kPaleYellow, "4 + 5、おそい、2回　正答 100%　中央値 3.5秒"},
            {6, 7, "×", Toolkit::kRose, "6 + 7、まちがい、3回　正答 66%　中央値 2.0秒"},
            {3, 4, "", Toolkit::kWhite, "3 + 4、まだ、こたえていません"},
        };
        for (const auto& c : cells) {
            QTableWidgetItem* item = Cell(addition, c.a, c.b);
            QCOMPARE(item->text(), QString::fromUtf8(c.mark));
            QCOMPARE(item->background().color(), Colour(c.colour));
            QCOMPARE(item->data(Qt::AccessibleTextRole).toString(), QString::fromUtf8(c.told));
        }
        QCOMPARE(Cell(addition, 2, 3)->toolTip(),
                 QStringLiteral("2 + 3　できる\n3回　正答 100%　中央値 1.5秒"));
        // As far as the shipped sets reach: 120 + 5 lies outside, and is counted.
        QCOMPARE(addition->rowCount(), Module1::ExtentOfKind(Module1::kKindAddition).Rows());
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_status")
                    ->text()
                    .contains(QStringLiteral("ひょうの外 1こ")));
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_status")
                    ->text()
                    .contains(QStringLiteral("よめない行 1")));
        auto* kinds = TestSupport::Control<QTabWidget>(screen, "Tab_kinds");
        QCOMPARE(kinds->tabText(0), QStringLiteral("たしざん（13）"));
        QCOMPARE(Cell(Grid(screen, Module1::kKindMultiplication), 6, 7)->text(),
                 QStringLiteral("△"));

        // More patience: 4 + 5 is known within 5 seconds.
        TestSupport::Control<QSpinBox>(screen, "Spin_seconds")->setValue(5);
        QCOMPARE(Cell(addition, 4, 5)->text(), QStringLiteral("○"));
        // From 14 May the wrong 6 + 7 of that day is still among the latest tries.
        TestSupport::Control<QDateEdit>(screen, "Date_from")->setDate(QDate(2024, 5, 15));
        QCOMPARE(Cell(addition, 6, 7)->text(), QString());
        QCOMPARE(Cell(addition, 8, 9)->text(), QStringLiteral("○"));
    }

    // Child 3 knows 2 + 3 and child 5 missed it: a tie, told as the worse; 6 + 7 was missed by
    // child 3 and known by child 5.
    void theWholeClass() {
        WriteClass();
        Teacher::FactGridView* screen = OpenFromClassView(0);
        screen->ShowFor(Teacher::kWholeClass);
        QTableWidget* addition = Grid(screen, Module1::kKindAddition);
        QCOMPARE(Cell(addition, 2, 3)->text(), QStringLiteral("×"));
        QCOMPARE(Cell(addition, 2, 3)->toolTip(),
                 QStringLiteral("2 + 3　まちがい\n5回　正答 60%　中央値 1.2秒\n"
                                "できる 1人　おそい 0人　まちがい 1人"));
        QCOMPARE(Cell(addition, 8, 9)->text(), QStringLiteral("○"));
    }

    // A copy of the class folder added as a further folder (a backup, a copied machine) changes
    // no figure: its answers count once, and the status line says so.
    void aCopiedFolderCountsOnce() {
        WriteClass();
        QTemporaryDir copy;
        QVERIFY(QDir(copy.path()).mkdir(QStringLiteral("seiseki")));
        for (const QString& name : {Module1::kClassListFile, Module1::ChildAnswerFileName(3)}) {
            TestSupport::WriteBytes(copy.filePath(name), TestSupport::ReadBytes(Home() + name));
        }
        QCOMPARE(Module1::SaveRecordFolders(Module1::AppDir, {copy.path()}),
                 Module1::IniWriteResult::Ok);
        Teacher::FactGridView* screen = OpenFromClassView(0);
        auto* kinds = TestSupport::Control<QTabWidget>(screen, "Tab_kinds");
        QCOMPARE(kinds->tabText(0), QStringLiteral("たしざん（14）"));
        QCOMPARE(Cell(Grid(screen, Module1::kKindAddition), 2, 3)->toolTip(),
                 QStringLiteral("2 + 3　できる\n3回　正答 100%　中央値 1.5秒"));
        const QString status = TestSupport::Control<QLabel>(screen, "Label_status")->text();
        QVERIFY2(status.contains(QStringLiteral("ファイル 2")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("かさなる こたえ 15（一回に かぞえました）")),
                 qPrintable(status));
    }

    // Without a class list: せいせき opens the machine's answers; a PDF has a page per kind
    // answered, each naming its kind.
    void theMachinesGridFromTheGradeScreenAsPdf() {
        TestSupport::WriteBytes(
            Home() + Module1::kAnswerRecordFile,
            TestSupport::ReadBytes(TestSupport::Fixture(QStringLiteral("kotae_fixture.csv"))));
        auto* grades =
            TestSupport::OpenFromSettingsMenu<Teacher::GradeChart>(0, Toolkit::kGradeChart);
        QVERIFY(grades != nullptr);
        QTest::mouseClick(TestSupport::Control<QPushButton>(grades, "Command_facts"),
                          Qt::LeftButton);
        auto* screen = Toolkit::LoadedAs<Teacher::FactGridView>(Toolkit::kFactGrid);
        QVERIFY(screen != nullptr);
        TestSupport::WaitForReading(screen);
        auto* who = TestSupport::Control<QComboBox>(screen, "Combo_who");
        QCOMPARE(who->count(), 1);
        QCOMPARE(who->currentText(), QStringLiteral("このきかい"));
        QCOMPARE(Cell(Grid(screen, Module1::kKindAddition), 6, 7)->text(), QStringLiteral("×"));

        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        const QString pdf = out_ + ".pdf";
        QCOMPARE(TestSupport::PdfPageCount(pdf), 2);
        const QString first = TestSupport::AsPdfText(TestSupport::PdfPageText(pdf, 1));
        QVERIFY2(first.contains(QStringLiteral("けいさん表 たしざん このきかい")),
                 qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("期間 2024/04/01 〜 2024/05/15")));
        QVERIFY(first.contains(QStringLiteral("印刷日 2024/06/01")));
        QVERIFY(first.contains(QStringLiteral("ひょうの外の かずの こたえ 1こ")));
        const QString second = TestSupport::AsPdfText(TestSupport::PdfPageText(pdf, 2));
        QVERIFY(second.contains(QStringLiteral("けいさん表 かけざん")));

        // Esc is もどる, back to where the grid was opened.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QTest::keyClick(screen->focusWidget(), Qt::Key_Escape);
        TestSupport::Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kFactGrid) == nullptr);
        QVERIFY(grades->isVisible());
    }

    // A drill's answers reach an open grid.
    void followsTheRecordWhileOpen() {
        WriteClass();
        Teacher::FactGridView* screen = OpenFromClassView(1);
        QCOMPARE(Cell(Grid(screen, Module1::kKindAddition), 1, 1)->text(), QString());
        Module1::ChosenChild = {5, QStringLiteral("えもと　りこ")};
        QVERIFY(Module1::AppendAnswer(1, 1, 1, 2, true, 1.0));
        Module1::ChosenChild = {};
        QTRY_COMPARE_WITH_TIMEOUT(Cell(Grid(screen, Module1::kKindAddition), 1, 1)->text(),
                                  QStringLiteral("○"), 10000);
    }
};

QTEST_MAIN(FactGridViewTest)
#include "test_fact_grid_view.moc"
