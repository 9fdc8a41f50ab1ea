// クラス as a class uses it: three children on the list, drills finished on two machines'
// data folders, the grid's counts, means and latest results, the chosen cell's chart, the date
// filter, the columns by kind, a child's report as PDF, the grid as CSV, the further folders
// kept in the data folder, and a desk without a class list as it always was.

#include "desk_support.h"
#include "files/cp932.h"
#include "records/answer_record.h"
#include "records/grade_record.h"
#include "records/record_moves.h"
#include "records/squares_line.h"
#include "screens/settings_menu.h"
#include "settings/class_list.h"
#include "settings/record_folders.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher/class_folders.h"
#include "teacher/class_view.h"
#include "teacher/line_move.h"
#include "teacher/teacher_output.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/screen.h"
#include "toolkit/test_seams.h"

#include <QAccessible>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>

namespace {

// These titles hold the ideographic space and full-width digits. The checks on PDF text spell the
// same titles with a plain space, because AsPdfText turns one into the other.
const QString kAdd5 = QStringLiteral("たしざん　５まで");
const QString kSub5 = QStringLiteral("ひきざん　５まで");
const QString kTimes2 = QStringLiteral("２の　だん");
const QString kCounting = QStringLiteral("かぞえよう");

using TestSupport::Line;
using TestSupport::WriteChild;
using TestSupport::WriteCp932;

// The heads as the teacher reads them, whole: a long title takes more lines.
QStringList HeaderLabels(QTableView* table) {
    QStringList labels;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        labels << table->model()->headerData(c, Qt::Horizontal).toString().remove(u'\n');
    }
    return labels;
}

QString Text(QTableView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

QBrush Background(QTableView* table, int row, int column) {
    return table->model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>();
}

// Each row as the teacher reads it: the name, then every cell's text.
QList<QStringList> Rows(QTableView* table) {
    QList<QStringList> rows;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            cells << Text(table, r, c);
        }
        rows << cells;
    }
    return rows;
}

// The cast is unchecked: the series asked for must exist and be a line series. Only the y values
// are returned, so a test compares results and their order, not the positions along the x axis.
QList<qreal> Values(QChart* chart, int series) {
    QList<qreal> values;
    for (const QPointF& p : static_cast<QLineSeries*>(chart->series().at(series))->points()) {
        values << p.y();
    }
    return values;
}

// While alive, no file this process writes grows past bytes: a disk that is full.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again and the destructor could not restore the old value.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of killing
        getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit cut{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    // The limit holds for every file the process writes, a redirected test log included, so an
    // object of this class should live just as long as the saves being tested.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

void ClickCell(QTableView* table, int row, int column) {
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

} // namespace

class TestClassView : public QObject {
    Q_OBJECT

    Teacher::ClassView* Open() {
        return TestSupport::OpenFromSettingsMenu<Teacher::ClassView>(2, Toolkit::kClassView);
    }
    static QTableView* Table(QWidget* screen) {
        return TestSupport::Control<QTableView>(screen, "Table_class");
    }
    // うつす on the first child's first column, as the teacher opens it.
    static Teacher::LineMove* OpenLineMove(Teacher::ClassView* screen) {
        QTableView* table = Table(screen);
        table->setCurrentIndex(table->model()->index(0, 1));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_move"),
                          Qt::LeftButton);
        return screen->findChild<Teacher::LineMove*>();
    }
    QString Home() const { return dir_->path(); }
    QString Other() const { return other_->path() + u'/'; }

    // Three children; the first two drilled on both machines, the third on this one only.
    void WriteClass() {
        // The figures in the tests below come from these records, which run from 10-01 to 10-06.
        // Changing a date or result here changes expected means, date ranges and charts in several
        // tests.
        WriteCp932(Home() + Module1::kClassListFile,
                   {QStringLiteral("[名簿]"), QStringLiteral("1=あおき　はると"),
                    QStringLiteral("2=いとう　ゆい"), QStringLiteral("3=うえだ　そうた")});
        WriteChild(Home(), 1,
                   {Line("10-01-2026", kAdd5, QStringLiteral("80てん")),
                    Line("10-05-2026", kAdd5, QStringLiteral("100てん"))});
        // The 10-03 drill falls between this child's two drills in the other file, so the right
        // chart order needs a merge by date: 80, 60, 100.
        WriteChild(Other(), 1,
                   {Line("10-03-2026", kAdd5, QStringLiteral("60てん")),
                    Line("10-04-2026", kCounting, QStringLiteral("12かい"))});
        WriteChild(Home(), 2, {Line("10-02-2026", kSub5, QStringLiteral("50てん"))});
        WriteChild(Other(), 2,
                   {Line("10-06-2026", kSub5, QStringLiteral("70てん")),
                    Line("10-06-2026", kAdd5, QStringLiteral("90てん"))});
        WriteChild(Home(), 3, {Line("10-04-2026", kTimes2, QStringLiteral("40てん"))});
        // Not on the list: no row.
        WriteChild(Other(), 7, {Line("10-04-2026", kTimes2, QStringLiteral("100てん"))});
    }

    void AddOtherFolderThroughTheDialog(Teacher::ClassView* screen) {
        Teacher::SetFolderChooser([this] { return other_->path(); });
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_folders"),
                          Qt::LeftButton);
        auto* dialog = screen->findChild<Teacher::ClassFolders*>();
        QVERIFY(dialog != nullptr && dialog->isVisible());
        QTest::mouseClick(TestSupport::Control<QPushButton>(dialog, "Command_add"), Qt::LeftButton);
        QCOMPARE(TestSupport::Control<QListWidget>(dialog, "List_folders")->count(), 1);
        QTest::mouseClick(TestSupport::Control<QPushButton>(dialog, "Command_close"),
                          Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<Teacher::ClassFolders*>() == nullptr);
        TestSupport::WaitForReading(screen);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::PrepareDeskScreens(); }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        other_ = std::make_unique<QTemporaryDir>();
        Module1::LoadDrillSettings();
        // A fixed day makes the report's print date predictable: 印刷日 2026/12/20.
        Module1::SetTodayForTesting(QDate(2026, 12, 20));
        out_ = dir_->file(QStringLiteral("out"));
        // Keeps only the suffix of the suggested name, so a report lands in out.pdf and the grid
        // in out.csv. The function reads out_ when it is called, which lets a test redirect later
        // saves by assigning out_.
        Teacher::SetSaveFileChooser([this](const QString& suggested) {
            return out_ + suggested.mid(suggested.lastIndexOf(u'.'));
        });
    }
    // The choosers are taken back first because they capture this object or a test's local
    // variable. The screens are unloaded before the folders go, so no open screen is left
    // following files that are being deleted.
    void cleanup() {
        Teacher::SetSaveFileChooser(nullptr);
        Teacher::SetFolderChooser(nullptr);
        Module1::SetTodayForTesting({});
        Toolkit::UnloadAll();
        other_.reset();
        dir_.reset();
    }

    void showsEachChildAcrossTwoFolders() {
        WriteClass();
        const QByteArray record = TestSupport::ReadBytes(Home() + QStringLiteral("seiseki.txt"));
        TestSupport::MessageBoxRecorder boxes;
        Teacher::ClassView* screen = Open();
        QVERIFY(screen != nullptr && screen->isVisible());
        QTableView* table = Table(screen);
        // This folder alone at first.
        QCOMPARE(Text(table, 0, 1), QStringLiteral("◎ 90.0\n2回・100てん"));

        AddOtherFolderThroughTheDialog(screen);
        const QString kept = Module1::DecodeCp932(
            TestSupport::ReadBytes(Home() + Module1::kRecordFoldersFile).replace("\r\n", "\n"));
        QCOMPARE(kept, QStringLiteral("[フォルダ]\n1=") + other_->path() + u'\n');
        // Child 7 there is on no list of this folder's: counted, not read.
        QCOMPARE(TestSupport::Control<QLabel>(screen, "Label_status")->text(),
                 QStringLiteral(
                     "名簿 3人　フォルダ 2　名簿にない番号：%1 1\nよんだフォルダ：このフォルダ、")
                         .arg(QDir(other_->path()).dirName()) +
                     other_->path());

        // The arithmetic first, the number drills after it.
        QCOMPARE(HeaderLabels(table),
                 (QStringList{QStringLiteral("名前"), kAdd5, kSub5, kTimes2, kCounting}));
        // A day's drills on both machines are merged by date: the latest of child 1 is this
        // folder's, though the other folder was read after it.
        const QList<QStringList> expected{
            {QStringLiteral("1ばん\nあおき　はると"), QStringLiteral("◎ 80.0\n3回・100てん"),
             QString(), QString(), QStringLiteral("12.0\n1回・12かい")},
            {QStringLiteral("2ばん\nいとう　ゆい"), QStringLiteral("◎ 90.0\n1回・90てん"),
             QStringLiteral("○ 60.0\n2回・70てん"), QString(), QString()},
            {QStringLiteral("3ばん\nうえだ　そうた"), QString(), QString(),
             QStringLiteral("△ 40.0\n1回・40てん"), QString()},
        };
        QCOMPARE(Rows(table), expected);
        // The colour says what the mark says.
        QCOMPARE(Background(table, 0, 1).color(), Toolkit::Bgr(Toolkit::kPaleGreen));
        QCOMPARE(Background(table, 1, 2).color(), Toolkit::Bgr(Toolkit::kPaleYellow));
        QCOMPARE(Background(table, 2, 3).color(), Toolkit::Bgr(Toolkit::kRose));
        QCOMPARE(Background(table, 0, 4).style(), Qt::NoBrush);

        ClickCell(table, 0, 1);
        QCOMPARE(screen->Chart()->series().size(), 1);
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{80, 60, 100}));
        QCOMPARE(TestSupport::Control<QLabel>(screen, "Label_cell")->text(),
                 QStringLiteral("1ばん　あおき　はると　—　たしざん　５まで（3回）"));
        QCOMPARE(TestSupport::Control<QWidget>(screen, "Chart")->accessibleDescription(),
                 QStringLiteral("1ばん　あおき　はると　—　たしざん　５まで（3回）："
                                "10/1 80てん、10/3 60てん、10/5 100てん"));
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{90}));

        QCOMPARE(
            screen->CsvOfGrid(),
            QStringLiteral("期間,2026-10-01,2026-10-06,しるし,◎ 80以上,○ 60以上80未満,△ 60未満,"
                           "（平均点、しょうの列は正答率）\r\n"
                           "番号,名前,"
                           "たしざん　５まで 回数,たしざん　５まで 平均,たしざん　５まで しるし,"
                           "たしざん　５まで さいご,"
                           "ひきざん　５まで 回数,ひきざん　５まで 平均,ひきざん　５まで しるし,"
                           "ひきざん　５まで さいご,"
                           "２の　だん 回数,２の　だん 平均,２の　だん しるし,２の　だん さいご,"
                           "かぞえよう 回数,かぞえよう 平均,かぞえよう しるし,かぞえよう さいご\r\n"
                           "1,あおき　はると,3,80.0,◎,100てん,0,,,,0,,,,1,12.0,,12かい\r\n"
                           "2,いとう　ゆい,1,90.0,◎,90てん,2,60.0,○,70てん,0,,,,0,,,\r\n"
                           "3,うえだ　そうた,0,,,,0,,,,1,40.0,△,40てん,0,,,\r\n"));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_csv"), Qt::LeftButton);
        QCOMPARE(TestSupport::ReadBytes(out_ + ".csv"),
                 QByteArrayLiteral("\xEF\xBB\xBF") + screen->CsvOfGrid().toUtf8());

        // The report of the chosen child: child 2, on the page of her chosen cell.
        ClickCell(table, 1, 2);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        const QString pdf = out_ + ".pdf";
        QCOMPARE(TestSupport::PdfPageCount(pdf), 1);
        const QString page = TestSupport::PdfPageText(pdf, 1);
        for (const QString& expectedText :
             {QStringLiteral("2ばん いとう ゆいさん"),
              QStringLiteral("期間 2026/10/01 〜 2026/10/06"), QStringLiteral("印刷日 2026/12/20"),
              QStringLiteral("たしざん ５まで 1 ◎ 90.0 90てん"),
              QStringLiteral("ひきざん ５まで 2 ○ 60.0 70てん"),
              QStringLiteral("グラフ ひきざん ５まで")}) {
            QVERIFY2(TestSupport::AsPdfText(page).contains(expectedText),
                     qPrintable(expectedText + u'\n' + page));
        }
        QVERIFY(!page.contains(QStringLiteral("あおき")));
        QCOMPARE(boxes.calls.size(), std::size_t{0});
        // The desk only reads the records.
        QCOMPARE(TestSupport::ReadBytes(Home() + QStringLiteral("seiseki.txt")), record);
    }

    void dateFilterAndColumnsByKind() {
        WriteClass();
        QVERIFY(Module1::SaveRecordFolders(Home(), {other_->path()}) ==
                Module1::IniWriteResult::Ok);
        Teacher::ClassView* screen = Open();
        QTableView* table = Table(screen);
        auto* from = TestSupport::Control<QDateEdit>(screen, "Date_from");
        auto* to = TestSupport::Control<QDateEdit>(screen, "Date_to");
        QCOMPARE(from->date(), QDate(2026, 10, 1));
        QCOMPARE(to->date(), QDate(2026, 10, 6));
        // From 10-03 on: child 1's first drill and child 2's first subtraction are left out.
        from->setFocus();
        from->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(from, Qt::Key_Up);
        QTest::keyClick(from, Qt::Key_Up);
        QCOMPARE(from->date(), QDate(2026, 10, 3));
        QCOMPARE(Text(table, 0, 1), QStringLiteral("◎ 80.0\n2回・100てん"));
        QCOMPARE(Text(table, 1, 2), QStringLiteral("○ 70.0\n1回・70てん"));
        ClickCell(table, 0, 1);
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{60, 100}));
        // Up to 10-04: child 2 has nothing left.
        to->setFocus();
        to->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(to, Qt::Key_Down);
        QTest::keyClick(to, Qt::Key_Down);
        QCOMPARE(Rows(table)[1], (QStringList{QStringLiteral("2ばん\nいとう　ゆい"), QString(),
                                              QString(), QString()}));

        auto* columns = TestSupport::Control<QComboBox>(screen, "Combo_columns");
        QTest::keyClick(columns, Qt::Key_Down);
        QCOMPARE(columns->currentText(), QStringLiteral("しゅるいごと"));
        // A screen reader hears the caption as the name and the choice as the value.
        QAccessibleInterface* columnsIface = QAccessible::queryAccessibleInterface(columns);
        QCOMPARE(columnsIface->text(QAccessible::Name), QStringLiteral("列"));
        QCOMPARE(columnsIface->text(QAccessible::Value), QStringLiteral("しゅるいごと"));
        QCOMPARE(HeaderLabels(table),
                 (QStringList{QStringLiteral("名前"), QStringLiteral("たしざん"),
                              QStringLiteral("かけざん"), QStringLiteral("かず（かい）")}));
        QCOMPARE(Text(table, 0, 1), QStringLiteral("○ 60.0\n1回・60てん"));
        QCOMPARE(Text(table, 2, 2), QStringLiteral("△ 40.0\n1回・40てん"));
        // The chosen cell stays on its child and, where it is still there, its column.
        QCOMPARE(table->currentIndex().row(), 0);
    }

    void followsTheRecordsAsTheyGrow() {
        WriteClass();
        QVERIFY(Module1::SaveRecordFolders(Home(), {other_->path()}) ==
                Module1::IniWriteResult::Ok);
        Teacher::ClassView* screen = Open();
        QTableView* table = Table(screen);
        auto* from = TestSupport::Control<QDateEdit>(screen, "Date_from");
        auto* to = TestSupport::Control<QDateEdit>(screen, "Date_to");
        from->setDate(QDate(2026, 10, 2)); // moved by the teacher: it stays
        QCOMPARE(Text(table, 0, 1), QStringLiteral("◎ 80.0\n2回・100てん"));

        QFile record(Home() + Module1::ChildRecordFileName(1));
        QVERIFY(record.open(QIODevice::Append));
        record.write(TestSupport::Cp932(Line("10-08-2026", kAdd5, QStringLiteral("40てん")) +
                                        QStringLiteral("\r\n")));
        record.close();
        QTRY_COMPARE(Text(table, 0, 1), QStringLiteral("○ 66.7\n3回・40てん"));
        QCOMPARE(from->date(), QDate(2026, 10, 2));
        QCOMPARE(to->date(), QDate(2026, 10, 8)); // it was at the records' end, and follows it

        // A child's first drill on the other machine.
        WriteChild(Other(), 3, {Line("10-08-2026", kSub5, QStringLiteral("100てん"))});
        QTRY_COMPARE(Text(table, 2, 2), QStringLiteral("◎ 100.0\n1回・100てん"));
    }

    // A class without a drill yet: the dates stand empty and locked, not at a day from nowhere,
    // until the first drill gives them its day.
    void noDrillsNoDates() {
        WriteCp932(Home() + Module1::kClassListFile,
                   {QStringLiteral("[名簿]"), QStringLiteral("1=あおき　はると")});
        Teacher::ClassView* screen = Open();
        auto* from = TestSupport::Control<QDateEdit>(screen, "Date_from");
        auto* to = TestSupport::Control<QDateEdit>(screen, "Date_to");
        for (QDateEdit* edit : {from, to}) {
            QCOMPARE(edit->text(), QStringLiteral("なし"));
            QVERIFY(!edit->isEnabled());
        }
        WriteChild(Home(), 1, {Line("10-08-2026", kAdd5, QStringLiteral("40てん"))});
        QTRY_COMPARE(Text(Table(screen), 0, 1), QStringLiteral("△ 40.0\n1回・40てん"));
        for (QDateEdit* edit : {from, to}) {
            QCOMPARE(edit->text(), QStringLiteral("2026/10/08"));
            QVERIFY(edit->isEnabled());
        }
    }

    // A line that landed in the wrong child's record moves to the right child from the grid:
    // the chosen child's lines of this folder, the newest first, ticked, a child chosen to take
    // them, asked once; seiseki.txt stays as it was, and the grid follows.
    void aWrongLineMovesToTheRightChild() {
        WriteClass();
        const QByteArray record = TestSupport::ReadBytes(Home() + QStringLiteral("seiseki.txt"));
        Teacher::ClassView* screen = Open();
        Teacher::LineMove* dialog = OpenLineMove(screen);
        QVERIFY(dialog != nullptr && dialog->isVisible());
        auto* lines = TestSupport::Control<QListWidget>(dialog, "List_lines");
        QCOMPARE(lines->count(), 2);
        QCOMPARE(lines->item(0)->text(),
                 QStringLiteral("2026/10/05　") + kAdd5 + QStringLiteral("　100てん"));
        lines->item(0)->setCheckState(Qt::Checked);
        auto* to = TestSupport::Control<QComboBox>(dialog, "Combo_to");
        QCOMPARE(to->count(), 2);
        to->setCurrentIndex(1);
        TestSupport::MessageBoxRecorder boxes;
        boxes.answers = {Toolkit::kMsgYes};
        QTest::mouseClick(TestSupport::Control<QPushButton>(dialog, "Command_move"),
                          Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("1行を、あおき　はるとさんの せいせきから うえだ　そうたさんの "
                                "せいせきへ うつします。よろしいですか？"));
        QCOMPARE(lines->count(), 1);
        QCOMPARE(Module1::RecordLinesOf(Home(), 3).size(), 2);
        QVERIFY(Module1::DecodeCp932(Module1::RecordLinesOf(Home(), 3).last())
                    .contains(QStringLiteral("100てん")));
        QCOMPARE(TestSupport::ReadBytes(Home() + QStringLiteral("seiseki.txt")), record);
        QTest::mouseClick(TestSupport::Control<QPushButton>(dialog, "Command_close"),
                          Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<Teacher::LineMove*>() == nullptr);
        TestSupport::WaitForReading(screen);
        QCOMPARE(Text(Table(screen), 0, 1), QStringLiteral("◎ 80.0\n1回・80てん"));
    }

    // On a small screen, or with the program drawn twice as large, うつす and フォルダ take the
    // room there is: every control of theirs lies inside the screen less its panels.
    void theDesksWindowsFitASmallScreen_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("うつす") << QStringLiteral("Command_move");
        QTest::newRow("フォルダ") << QStringLiteral("Command_folders");
    }
    void theDesksWindowsFitASmallScreen() {
        QFETCH(QString, button);
        WriteClass();
        Teacher::ClassView* screen = Open();
        Table(screen)->setCurrentIndex(Table(screen)->model()->index(0, 1));
        const QRect area(0, 0, 400, 270); // 800 × 600 less a panel, at scale 2
        Toolkit::SetAvailableAreaForTesting(area);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, qPrintable(button)),
                          Qt::LeftButton);
        Toolkit::SetAvailableAreaForTesting({});
        QDialog* dialog = nullptr;
        for (QDialog* d : screen->findChildren<QDialog*>()) {
            dialog = d->isVisible() ? d : dialog;
        }
        QVERIFY(dialog != nullptr);
        const QMargins frame = Toolkit::ExpectedFrame(true);
        QVERIFY2(dialog->width() + frame.left() + frame.right() <= area.width() &&
                     dialog->height() + frame.top() + frame.bottom() <= area.height(),
                 qPrintable(QStringLiteral("%1 × %2").arg(dialog->width()).arg(dialog->height())));
        for (QAbstractButton* control : dialog->findChildren<QAbstractButton*>()) {
            if (control->isVisible()) {
                QVERIFY2(dialog->rect().contains(
                             QRect(control->mapTo(dialog, QPoint(0, 0)), control->size())),
                         qPrintable(control->text()));
            }
        }
        dialog->close();
    }

    // The wrong drills' answers go with their lines and the window says how many as lines are
    // ticked: a drill of a kind of its own takes its answers surely; one that followed the
    // child's own drill of its kind leaves the teacher to say whether those answers go too. The
    // hundred-square bests follow: the child keeps the best of the squares left, the other
    // child takes the quicker moved times.
    void aWrongDrillsAnswersAndBestGoWithIt() {
        WriteCp932(Home() + Module1::kClassListFile,
                   {QStringLiteral("[名簿]"), QStringLiteral("1=あおき　はると"),
                    QStringLiteral("3=うえだ　そうた")});
        const auto square = [](const QString& kind, int right, int seconds) {
            return Line("10-05-2026", QStringLiteral("百ます　") + kind,
                        Module1::SquaresResultText(right, seconds));
        };
        const QString times = square(QStringLiteral("かけざん"), 98, 80);
        const QString own = square(QStringLiteral("たしざん"), 98, 100);
        const QString wrong = square(QStringLiteral("たしざん"), 97, 90);
        WriteChild(Home(), 1, {times, own, wrong});
        const auto answers = [](int child, const QStringList& kindsAt) {
            QByteArray bytes;
            for (const QString& kindAt : kindsAt) {
                bytes += QStringLiteral("2026-10-05,10:%1,%2,%3,7,8,15,1,2.5\r\n")
                             .arg(kindAt.section(u' ', 1), QString::number(child),
                                  kindAt.section(u' ', 0, 0))
                             .toUtf8();
            }
            return bytes;
        };
        const QStringList timesAnswers{"かけざん 00:01", "かけざん 00:02"};
        const QStringList addAnswers{"たしざん 01:01", "たしざん 01:02", "たしざん 02:01",
                                     "たしざん 02:02"};
        const QString children = Home() + Module1::kChildRecordFolder + u'/';
        TestSupport::WriteBytes(children + "01-kotae.csv", Module1::AnswerRecordHeader() +
                                                               answers(1, timesAnswers) +
                                                               answers(1, addAnswers));
        WriteCp932(children + "01-hyakumasu.ini",
                   {QStringLiteral("[じこベスト]"), QStringLiteral("かけざん100=80"),
                    QStringLiteral("たしざん100=90")});

        Teacher::ClassView* screen = Open();
        Teacher::LineMove* dialog = OpenLineMove(screen);
        QVERIFY(dialog != nullptr && dialog->isVisible());
        auto* lines = TestSupport::Control<QListWidget>(dialog, "List_lines");
        auto* going = TestSupport::Control<QLabel>(dialog, "Label_answers");
        auto* unsure = TestSupport::Control<QCheckBox>(dialog, "Check_unsure");
        QCOMPARE(going->text(), QStringLiteral("いっしょに うつる こたえ：0こ"));
        QCOMPARE(unsure->text(),
                 QStringLiteral("どちらの子の ものか わからない こたえは ありません"));
        QVERIFY(!unsure->isEnabled());
        // The newest first: the wrong たしざん, the child's own, the かけざん; ticked by key.
        lines->setFocus();
        lines->setCurrentRow(2);
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(lines->item(2)->checkState(), Qt::Checked);
        QCOMPARE(going->text(), QStringLiteral("いっしょに うつる こたえ：2こ"));
        QCOMPARE(lines->accessibleDescription(), going->text());
        QVERIFY(!unsure->isEnabled());
        lines->setCurrentRow(0);
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(going->text(), QStringLiteral("いっしょに うつる こたえ：2こ"));
        QCOMPARE(unsure->text(),
                 QStringLiteral("どちらの子の ものか わからない こたえ 4こも うつす(&A)"));
        QVERIFY(unsure->isEnabled());
        QTest::mouseClick(unsure, Qt::LeftButton);
        QVERIFY(unsure->isChecked());
        TestSupport::MessageBoxRecorder boxes;
        boxes.answers = {Toolkit::kMsgYes};
        QTest::mouseClick(TestSupport::Control<QPushButton>(dialog, "Command_move"),
                          Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("2行を、あおき　はるとさんの せいせきから うえだ　そうたさんの "
                                "せいせきへ うつします。ドリルの こたえ 6こも いっしょに "
                                "うつします（どちらの子の ものか わからない 4こを ふくみます）。"
                                "百ますの じこベストも、うつした あとの きろくで なおします。"
                                "よろしいですか？"));
        QCOMPARE(lines->count(), 1);
        QCOMPARE(TestSupport::ReadBytes(children + "01.txt"),
                 TestSupport::Cp932(own + QStringLiteral("\r\n")));
        QCOMPARE(
            TestSupport::ReadBytes(children + "03.txt"),
            TestSupport::Cp932(times + QStringLiteral("\r\n") + wrong + QStringLiteral("\r\n")));
        QCOMPARE(TestSupport::ReadBytes(children + "01-kotae.csv"), Module1::AnswerRecordHeader());
        QCOMPARE(TestSupport::ReadBytes(children + "03-kotae.csv"),
                 Module1::AnswerRecordHeader() + answers(3, timesAnswers) + answers(3, addAnswers));
        QCOMPARE(TestSupport::ReadBytes(children + "01-hyakumasu.ini"),
                 TestSupport::Cp932(QStringLiteral("[じこベスト]\r\nたしざん100=100\r\n")));
        QCOMPARE(TestSupport::ReadBytes(children + "03-hyakumasu.ini"),
                 TestSupport::Cp932(
                     QStringLiteral("[じこベスト]\r\nかけざん100=80\r\nたしざん100=90\r\n")));
    }

    void reachableByKeyboardAndFits() {
        WriteClass();
        Teacher::ClassView* screen = Open();
        TestSupport::ExpectFitsAndNamed(screen);
        QTableView* table = Table(screen);
        QCOMPARE(screen->focusWidget(), table);
        QTest::keyClick(table, Qt::Key_Right);
        QCOMPARE(table->currentIndex().column(), 2);
        QTest::keyClick(table, Qt::Key_Tab);
        QVERIFY(screen->focusWidget() != table);
        QTest::keyClick(screen->focusWidget(), Qt::Key_Backtab);
        QCOMPARE(screen->focusWidget(), table);
        // Each date is one stop back, as forward.
        auto* to = TestSupport::Control<QDateEdit>(screen, "Date_to");
        QTest::keyClick(table, Qt::Key_Backtab);
        QCOMPARE(screen->focusWidget(), to);
        QTest::keyClick(to, Qt::Key_Backtab);
        QCOMPARE(screen->focusWidget(), TestSupport::Control<QDateEdit>(screen, "Date_from"));
        // Esc is もどる, as on the menus, in the window in front.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QTest::keyClick(screen->focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(Toolkit::Loaded(Toolkit::kClassView) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
    }

    void oddFilesNeitherStopNorCount() {
        WriteClass();
        // A FIFO where a child's record should be is never waited on; a line in none of the
        // formats is counted, not shown.
        const QString fifo = Home() + Module1::ChildRecordFileName(2);
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        WriteChild(Home(), 3,
                   {Line("10-04-2026", kTimes2, QStringLiteral("40てん")),
                    QStringLiteral("けされた　ぎょう")});
        QVERIFY(Module1::SaveRecordFolders(Home(), {other_->path(), Home() + "gone"}) ==
                Module1::IniWriteResult::Ok);
        Teacher::ClassView* screen = Open();
        QCOMPARE(TestSupport::Control<QLabel>(screen, "Label_status")->text(),
                 QStringLiteral("名簿 3人　フォルダ 2　見つからないフォルダ：gone"
                                "　名簿にない番号：%1 1　よめない行 1"
                                "　よめないきろく：2ばん（ふつうのファイルではない）"
                                "\nよんだフォルダ：このフォルダ、%2、%3gone")
                     .arg(QDir(other_->path()).dirName(), other_->path(), Home()));
        QCOMPARE(Text(Table(screen), 1, 2), QStringLiteral("○ 70.0\n1回・70てん"));
    }

    // A fresh copy another account's drill made of a record with a second name is told below
    // the figures, as on the settings menu.
    void aFreshCopyIsTold() {
        WriteClass();
        const QDate today = Module1::Today();
        TestSupport::WriteBytes(Home() + QStringLiteral("oshirase.txt"),
                                today.toString(Qt::ISODate).toLatin1() +
                                    " 09:05\tseiseki/02.txt\thanako\r\n");
        Teacher::ClassView* screen = Open();
        QCOMPARE(TestSupport::Control<QLabel>(screen, "Label_status")
                     ->text()
                     .remove(QChar(0x2060))
                     .replace(QChar(0xA0), u' '),
                 QStringLiteral("名簿 3人　フォルダ 1\nseiseki/02.txt（%1月%2日 9:05、アカウント "
                                "hanako）に別の名前（ハードリンク）が付けられていたため、新しい"
                                "ファイルに移して記録を続けました。別の名前のほうには、もう"
                                "書き込まれません。")
                     .arg(today.month())
                     .arg(today.day()));
    }

    // A record over the read limit, or one the teacher may not read, shows no figures, and the
    // status line says whose it is and why; the tooltip names the file.
    void aRecordNotReadIsNamed() {
        WriteClass();
        const QString large = Home() + Module1::ChildRecordFileName(1);
        QCOMPARE(::truncate(QFile::encodeName(large).constData(),
                            Module1::GradeFileReader::kMaxRecordBytes + 1),
                 0);
        const bool root = ::geteuid() == 0;
        const QString closed = Home() + Module1::ChildRecordFileName(3);
        QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0), 0);
        Teacher::ClassView* screen = Open();
        auto* status = TestSupport::Control<QLabel>(screen, "Label_status");
        QCOMPARE(status->text(), root ? QStringLiteral("名簿 3人　フォルダ 1"
                                                       "　よめないきろく：1ばん（大きすぎる）")
                                      : QStringLiteral("名簿 3人　フォルダ 1"
                                                       "　よめないきろく：1ばん（大きすぎる）、"
                                                       "3ばん（よめない）"));
        QVERIFY(status->toolTip().contains(QDir::toNativeSeparators(large) +
                                           QStringLiteral("：大きすぎる")));
        QCOMPARE(Table(screen)->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("きろくのファイルがありません"));
    }

    void folderListRefusesWhatItCannotKeep() {
        WriteClass();
        TestSupport::MessageBoxRecorder boxes;
        Teacher::ClassView* screen = Open();
        QString chosen;
        // The function holds a reference to chosen, so each click on the add button gets whatever
        // was assigned last. cleanup() takes it back after the test.
        Teacher::SetFolderChooser([&chosen] { return chosen; });
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_folders"),
                          Qt::LeftButton);
        auto* dialog = screen->findChild<Teacher::ClassFolders*>();
        auto* add = TestSupport::Control<QPushButton>(dialog, "Command_add");
        auto* list = TestSupport::Control<QListWidget>(dialog, "List_folders");
        const QString kurasu = Home() + Module1::kRecordFoldersFile;

        chosen = Home(); // this folder is read anyway
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QVERIFY(boxes.calls.back().text.contains(QStringLiteral("もう読むフォルダに入っています")));
        // A refused folder must not leave even an empty list file behind.
        QVERIFY(!QFile::exists(kurasu));

        chosen = other_->path() + QStringLiteral("/☃");
        // The folder really exists, so the refusal comes from its name, which the CP932 file
        // cannot hold, and not from a missing folder.
        QVERIFY(QDir().mkpath(chosen));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QVERIFY(boxes.calls.back().text.contains(QStringLiteral("書けない文字")));
        QCOMPARE(list->count(), 0);

        chosen = other_->path();
        QTest::mouseClick(add, Qt::LeftButton);
        // The first click adds the folder and the second brings the third message, so paths are
        // compared as folders and not letter by letter.
        chosen = other_->path() + u'/'; // the same folder spelled otherwise
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{3});
        QCOMPARE(list->count(), 1);

        list->setCurrentRow(0);
        QTest::mouseClick(TestSupport::Control<QPushButton>(dialog, "Command_remove"),
                          Qt::LeftButton);
        QCOMPARE(list->count(), 0);
        // The dialog is still open at this point, so a removal is saved at once and does not wait
        // for the close button.
        QVERIFY(Module1::LoadRecordFolders(Home()).isEmpty());
    }

    void aFailedSaveSaysSoAndLeavesNoFile() {
        WriteClass();
        TestSupport::MessageBoxRecorder boxes;
        Teacher::ClassView* screen = Open();
        // The parent folder doesn't exist, so neither file can be created. Each message must begin
        // with the full path, which tells the teacher which save failed.
        out_ = Home() + QStringLiteral("no-such-folder/out");
        for (const char* button : {"Command_pdf", "Command_csv"}) {
            QTest::mouseClick(TestSupport::Control<QPushButton>(screen, button), Qt::LeftButton);
        }
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        for (const Toolkit::MessageBoxCall& call : boxes.calls) {
            QVERIFY2(call.text.startsWith(out_), qPrintable(call.text));
        }
        QVERIFY(!QFile::exists(out_ + ".pdf"));
        QVERIFY(!QFile::exists(out_ + ".csv"));

        // A disk that fills up in the middle: the old files stay as they were.
        out_ = Home() + QStringLiteral("out");
        for (const char* suffix : {".pdf", ".csv"}) {
            TestSupport::WriteBytes(out_ + suffix, "old");
        }
        boxes.calls.clear();
        {
            // Both files need more than 64 bytes, so each save starts and then fails partway. The
            // braces end the limit before the results are checked.
            const FileSizeLimit room(64);
            for (const char* button : {"Command_pdf", "Command_csv"}) {
                QTest::mouseClick(TestSupport::Control<QPushButton>(screen, button),
                                  Qt::LeftButton);
            }
        }
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        for (const char* suffix : {".pdf", ".csv"}) {
            QCOMPARE(TestSupport::ReadBytes(out_ + suffix), QByteArray("old"));
        }
        // Just the two old files may match out*, so a save that goes through a temporary file of
        // that name has to remove it when it fails.
        QCOMPARE(QDir(Home()).entryList({QStringLiteral("out*")}, QDir::Files).size(), 2);
    }

    void printNeedsAChosenChild() {
        TestSupport::MessageBoxRecorder boxes;
        WriteClass();
        Teacher::ClassView* screen = Open();
        auto* print = TestSupport::Control<QPushButton>(screen, "Command_print");
        QTest::mouseClick(print, Qt::LeftButton);
        auto* preview = screen->findChild<QPrintPreviewDialog*>(QStringLiteral("PrintPreview"));
        QVERIFY(preview != nullptr);
        QTRY_VERIFY(preview->isVisible());
        preview->reject();
        QCOMPARE(boxes.calls.size(), std::size_t{0});
        Toolkit::UnloadAll();

        // A list whose every name was refused leaves nobody to choose.
        WriteCp932(Home() + Module1::kClassListFile, {QStringLiteral("[名簿]")});
        Toolkit::Show(Toolkit::kClassView);
        screen = Toolkit::LoadedAs<Teacher::ClassView>(Toolkit::kClassView);
        QCOMPARE(Table(screen)->model()->rowCount(), 0);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QVERIFY(boxes.calls.back().text.contains(QStringLiteral("えらんでください")));
        QVERIFY(!QFile::exists(out_ + ".pdf"));
    }

    void aReportStaysOnOnePage() {
        WriteClass();
        QStringList lines;
        // Forty titles, each drilled once, are more than one page can list. None is in the
        // settings, yet each must be accounted for.
        for (int i = 1; i <= 40; ++i) {
            lines << Line("10-07-2026", QStringLiteral("れんしゅう %1").arg(i),
                          QStringLiteral("%1てん").arg(i));
        }
        WriteChild(Home(), 3, lines);
        Teacher::ClassView* screen = Open();
        ClickCell(Table(screen), 2, 1);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(TestSupport::PdfPageCount(out_ + ".pdf"), 1);
        const QString page = TestSupport::PdfPageText(out_ + ".pdf", 1);
        const QRegularExpressionMatch more =
            QRegularExpression(QStringLiteral("ほかに (\\d+) タイトル")).match(page);
        QVERIFY2(more.hasMatch(), qPrintable(page));
        // Every title is either on the page or counted below it.
        int listed = 0;
        for (int i = 1; i <= 40; ++i) {
            // The 1 after the title is its count. It also keeps titles apart: "れんしゅう 1 1 " does
            // not match the row of れんしゅう 11.
            listed += page.contains(QStringLiteral("れんしゅう %1 1 ").arg(i)) ? 1 : 0;
        }
        QCOMPARE(listed + more.captured(1).toInt(), 40);
    }

    // A hundred-square column: the mean time and the best time (of the squares with nine in
    // ten right), the times over the days as the chart, the same figures in the report.
    void squaresCellsShowTimes() {
        const QString squares = QStringLiteral("百ます　たしざん");
        WriteCp932(Home() + Module1::kClassListFile,
                   {QStringLiteral("[名簿]"), QStringLiteral("1=あおき　はると")});
        WriteChild(Home(), 1,
                   {Line("10-01-2026", squares, QStringLiteral("100こ130秒")),
                    Line("10-02-2026", squares, QStringLiteral("95こ110秒")),
                    Line("10-03-2026", squares, QStringLiteral("80こ60秒")),
                    Line("10-03-2026", kAdd5, QStringLiteral("90てん"))});
        Teacher::ClassView* screen = Open();
        QTableView* table = Table(screen);
        QCOMPARE(HeaderLabels(table), (QStringList{QStringLiteral("名前"), kAdd5, squares}));
        QCOMPARE(Text(table, 0, 2), QStringLiteral("1:40\n3回・ベスト 1:50"));
        QCOMPARE(Background(table, 0, 2).style(), Qt::NoBrush);
        QVERIFY(table->model()
                    ->index(0, 2)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .contains(QStringLiteral("平均 1:40、ベスト 1:50、さいご 80こ60秒")));
        ClickCell(table, 0, 2);
        QCOMPARE(screen->Chart()->series().size(), 1);
        QCOMPARE(screen->Chart()->series().front()->name(), QStringLiteral("びょう"));
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{130, 110, 60}));

        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        const QString page = TestSupport::AsPdfText(TestSupport::PdfPageText(out_ + ".pdf", 1));
        QVERIFY2(page.contains(QStringLiteral("百ます たしざん 3 1:40 80こ60秒 ベスト 1:50")),
                 qPrintable(page));
    }

    // Who needs help, at a click: any column sorts the rows by its figure as shown, then by the
    // number of drills; again reverses; children without drills there stay last; the name
    // column is the list's order. The chosen cell stays with its child.
    void sortsByEveryKindOfColumnAndBack() {
        const QString tally = QStringLiteral("いくつ　らんだむ");
        WriteCp932(Home() + Module1::kClassListFile,
                   {QStringLiteral("[名簿]"), QStringLiteral("1=あおき"),
                    QStringLiteral("2=いとう"), QStringLiteral("3=うえだ"),
                    QStringLiteral("4=えんどう")});
        WriteChild(Home(), 1,
                   {Line("10-01-2026", kAdd5, QStringLiteral("80てん")),
                    Line("10-02-2026", kAdd5, QStringLiteral("60てん")),
                    Line("10-02-2026", tally,
                         QStringLiteral("1しょう 2ぱい （かぞえ間違えた数字は 3　）")),
                    Line("10-03-2026", kCounting, QStringLiteral("12かい"))});
        WriteChild(Home(), 2,
                   {Line("10-01-2026", kAdd5, QStringLiteral("90てん")),
                    Line("10-02-2026", tally, QStringLiteral("4しょう 1ぱい"))});
        WriteChild(Home(), 3,
                   {Line("10-01-2026", kAdd5, QStringLiteral("70てん")),
                    Line("10-02-2026", kAdd5, QStringLiteral("70てん")),
                    Line("10-03-2026", kAdd5, QStringLiteral("70てん")),
                    Line("10-03-2026", kCounting, QStringLiteral("8かい"))});
        Teacher::ClassView* screen = Open();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QTableView* table = Table(screen);
        QCOMPARE(HeaderLabels(table),
                 (QStringList{QStringLiteral("名前"), kAdd5, kCounting, tally}));
        // A tally shows its share right, coloured as a score is.
        QCOMPARE(Text(table, 0, 3), QStringLiteral("△ 33%\n1回・1しょう 2ぱい"));
        QCOMPARE(Background(table, 0, 3).color(), Toolkit::Bgr(Toolkit::kRose));
        QCOMPARE(Text(table, 1, 3), QStringLiteral("◎ 80%\n1回・4しょう 1ぱい"));
        QCOMPARE(Background(table, 1, 3).color(), Toolkit::Bgr(Toolkit::kPaleGreen));

        const auto order = [table] {
            QStringList numbers;
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                numbers << Text(table, r, 0).section(QStringLiteral("ばん"), 0, 0);
            }
            return numbers.join(u' ');
        };
        QHeaderView* heads = table->horizontalHeader();
        ClickCell(table, 1, 1); // child 2's additions
        const auto clickHead = [heads](int column) {
            QTest::mouseClick(
                heads->viewport(), Qt::LeftButton, {},
                QPoint(heads->sectionViewportPosition(column) + heads->sectionSize(column) / 2,
                       heads->height() / 2));
        };
        clickHead(1);
        QCOMPARE(order(), QStringLiteral("1 3 2 4")); // 70 in 2, 70 in 3, 90; none
        QCOMPARE(heads->sortIndicatorSection(), 1);
        QCOMPARE(heads->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(table->currentIndex().row(), 2);
        QCOMPARE(TestSupport::Control<QLabel>(screen, "Label_cell")->text(),
                 QStringLiteral("2ばん　いとう　—　たしざん　５まで（1回）"));
        clickHead(1);
        QCOMPARE(order(), QStringLiteral("2 3 1 4"));
        QCOMPARE(heads->sortIndicatorOrder(), Qt::DescendingOrder);
        clickHead(2);
        QCOMPARE(order(), QStringLiteral("3 1 2 4")); // 8 and 12 counted; none, none
        clickHead(3);
        QCOMPARE(order(), QStringLiteral("1 2 3 4")); // 33%, 80%; none, none
        clickHead(3);
        QCOMPARE(order(), QStringLiteral("2 1 3 4"));
        // The names: the list's order, then reversed, from the head that stays in view.
        QHeaderView* names =
            table->findChild<QTableView*>(QStringLiteral("Table_names"))->horizontalHeader();
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                          QPoint(names->sectionSize(0) / 2, names->height() / 2));
        QCOMPARE(order(), QStringLiteral("1 2 3 4"));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                          QPoint(names->sectionSize(0) / 2, names->height() / 2));
        QCOMPARE(order(), QStringLiteral("4 3 2 1"));
        // A key does what a click does, on the chosen cell's column.
        ClickCell(table, 0, 1);
        QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(order(), QStringLiteral("1 3 2 4"));
        QCOMPARE(table->currentIndex(), table->model()->index(3, 1)); // child 4 stays chosen
    }

    // A lesson's rereading keeps the teacher where she was: the rows and columns in view, the
    // chosen cell and the sort, whether the reading changes cells or brings a new column.
    void keepsItsPlaceOverARereading() {
        TestSupport::WriteClassOf35(Home());
        Teacher::ClassView* screen = Open();
        QTRY_VERIFY(!screen->Reading());
        screen->resize(780, 520);
        QTableView* table = Table(screen);
        // The page settles its bands and widths after the resize, in more than one pass: the
        // place is taken once they stand still.
        const auto shape = [table] {
            return std::tuple(table->viewport()->size(), table->horizontalScrollBar()->maximum(),
                              table->verticalScrollBar()->maximum());
        };
        for (int still = 0, i = 0; still < 3 && i < 100; ++i) {
            const auto before = shape();
            QTest::qWait(10);
            still = shape() == before ? still + 1 : 0;
        }
        auto* names = table->findChild<QTableView*>(QStringLiteral("Table_names"));
        const int last = table->model()->columnCount() - 1;
        ClickCell(table, 29, last - 1);
        const QString title =
            table->model()->headerData(last - 1, Qt::Horizontal).toString().remove(u'\n');
        table->horizontalHeader()->sectionClicked(last - 1);
        table->horizontalHeader()->sectionClicked(last - 1);
        const int row = table->currentIndex().row();
        table->scrollTo(table->currentIndex(), QAbstractItemView::PositionAtCenter);
        const int down = table->verticalScrollBar()->value();
        const int across = table->horizontalScrollBar()->value();
        QVERIFY(down > 0 && across > 0);
        // The names stay in view beside the cells scrolled under them, row for row.
        QVERIFY(names->isVisible());
        QCOMPARE(names->geometry().left(), table->frameWidth());
        QCOMPARE(names->verticalScrollBar()->value(), down);
        QVERIFY(table->visualRect(table->currentIndex()).left() >= names->width());
        const auto childOf = [table](int r) { return Text(table, r, 0); };
        const QString chosen = childOf(row);

        // A drill of child 2 on another machine: cells change, the shape stays.
        QCOMPARE(screen->Grid().columns.front(), QStringLiteral("たしざん　５まで"));
        const int drills = screen->Grid().cells[1][0].drills;
        QFile record(Home() + Module1::ChildRecordFileName(2));
        QVERIFY(record.open(QIODevice::Append));
        record.write(TestSupport::Cp932(
            Line("10-20-2026", QStringLiteral("たしざん　５まで"), QStringLiteral("100てん")) +
            QStringLiteral("\r\n")));
        record.close();
        QTRY_COMPARE(screen->Grid().cells[1][0].drills, drills + 1);
        QCOMPARE(childOf(table->currentIndex().row()), chosen);
        QCOMPARE(table->currentIndex().column(), last - 1);
        QCOMPARE(table->verticalScrollBar()->value(), down);
        QCOMPARE(table->horizontalScrollBar()->value(), across);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), last - 1);
        QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        // A title nobody drilled before: a new column, the same place.
        QVERIFY(record.open(QIODevice::Append));
        record.write(TestSupport::Cp932(
            Line("10-20-2026", QStringLiteral("あたらしい　タイトル"), QStringLiteral("50てん")) +
            QStringLiteral("\r\n")));
        record.close();
        QTRY_COMPARE(table->model()->columnCount(), last + 2);
        const int column = table->currentIndex().column();
        QCOMPARE(table->model()->headerData(column, Qt::Horizontal).toString().remove(u'\n'),
                 title);
        QCOMPARE(childOf(table->currentIndex().row()), chosen);
        QCOMPARE(table->verticalScrollBar()->value(), down);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), column);
        QVERIFY(std::abs(table->horizontalScrollBar()->value() - across) <= 1);
    }

    // For a parents' meeting: every child's page in one PDF, in the order the grid shows, each
    // as a child's own report, a long result wrapped whole and the chart's numbers all there.
    void wholeClassReportHasAPagePerChild() {
        WriteClass();
        const QString tally = QStringLiteral("いくつ　ドリル　らんだむ");
        const QString longResult =
            QStringLiteral("3しょう 2ぱい （かぞえ間違えた数字は 3 5 6 7 8 9 10 4 2 1　）");
        WriteChild(Home(), 3,
                   {Line("10-04-2026", kTimes2, QStringLiteral("40てん")),
                    Line("10-05-2026", tally, longResult)});
        QVERIFY(Module1::SaveRecordFolders(Home(), {other_->path()}) ==
                Module1::IniWriteResult::Ok);
        Teacher::ClassView* screen = Open();
        QTableView* table = Table(screen);
        ClickCell(table, 0, 1);
        table->horizontalHeader()->sectionClicked(1);
        table->horizontalHeader()->sectionClicked(1); // additions, best first: 2, 1, 3
        QTest::mouseClick(TestSupport::Control<QCheckBox>(screen, "Check_class"), Qt::LeftButton);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        const QString pdf = out_ + ".pdf";
        QCOMPARE(TestSupport::PdfPageCount(pdf), 3);
        const QStringList children{QStringLiteral("2ばん いとう ゆいさん"),
                                   QStringLiteral("1ばん あおき はるとさん"),
                                   QStringLiteral("3ばん うえだ そうたさん")};
        const QStringList figures{QStringLiteral("たしざん ５まで 1 ◎ 90.0 90てん"),
                                  QStringLiteral("たしざん ５まで 3 ◎ 80.0 100てん"),
                                  QStringLiteral("２の だん 1 △ 40.0 40てん")};
        for (int p = 0; p < 3; ++p) {
            const QString page = TestSupport::AsPdfText(TestSupport::PdfPageText(pdf, p + 1));
            QVERIFY2(page.startsWith(children[p]), qPrintable(page));
            QVERIFY2(page.contains(figures[p]), qPrintable(page));
            for (int other = 0; other < 3; ++other) {
                QCOMPARE(page.contains(children[other]), other == p);
            }
            // The chart's value axis shows its numbers, none cut to 「...」.
            QVERIFY2(!page.contains(QStringLiteral("...")) && !page.contains(u'…'),
                     qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("\n0\n")), qPrintable(page));
        }
        // The long result whole, over as many lines as it takes.
        const QString third = TestSupport::AsPdfText(TestSupport::PdfPageText(pdf, 3));
        QVERIFY2(QString(third)
                     .remove(QRegularExpression(QStringLiteral("\\s")))
                     .contains(QString(TestSupport::AsPdfText(longResult))
                                   .remove(QRegularExpression(QStringLiteral("\\s")))),
                 qPrintable(third));
        QVERIFY(third.contains(QStringLiteral("いくつ ドリル らんだむ 1 ○ 60%")));
    }

    // Thirty-five pages are not printed before the teacher knows.
    void printingTheWholeClassTellsItsLength() {
        TestSupport::WriteClassOf35(Home());
        TestSupport::MessageBoxRecorder boxes;
        boxes.answers = {Toolkit::kMsgNo};
        Teacher::ClassView* screen = Open();
        QTest::mouseClick(TestSupport::Control<QCheckBox>(screen, "Check_class"), Qt::LeftButton);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_print"),
                          Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("印刷すると 35 ページになります。\r印刷しますか？"));
        QVERIFY(screen->findChild<QPrintPreviewDialog*>() == nullptr);
    }

    void withoutAClassListTheDeskIsAsBefore() {
        Toolkit::Show(Toolkit::kSettingsMenu);
        auto* menu = Toolkit::LoadedAs<Screens::SettingsMenu>(Toolkit::kSettingsMenu);
        QVERIFY(!menu->DeskButton(2)->isVisible());
        QVERIFY(!menu->findChild<QLabel*>(QStringLiteral("Label3(3)"))->isVisible());
        // The size and the position of もどる without a list are the measure for the last part of the
        // test.
        const QSize before = menu->size();
        const QRect back = menu->Button(5)->geometry();
        // The menu is unloaded before the list changes, here and below, so that each Show lays it
        // out afresh.
        Toolkit::UnloadAll();

        WriteClass();
        Toolkit::Show(Toolkit::kSettingsMenu);
        menu = Toolkit::LoadedAs<Screens::SettingsMenu>(Toolkit::kSettingsMenu);
        QVERIFY(menu->DeskButton(2)->isVisible());
        QCOMPARE(menu->size().width(), before.width());
        QVERIFY(menu->size().height() > before.height());
        // もどる moves below the new row, clear of it.
        QVERIFY(menu->Button(5)->geometry().top() >= menu->DeskButton(2)->geometry().bottom());
        Toolkit::UnloadAll();

        // Taking the list away must bring back the exact size and position, so the extra row
        // leaves nothing behind.
        QVERIFY(QFile::remove(Home() + Module1::kClassListFile));
        Toolkit::Show(Toolkit::kSettingsMenu);
        menu = Toolkit::LoadedAs<Screens::SettingsMenu>(Toolkit::kSettingsMenu);
        QVERIFY(!menu->DeskButton(2)->isVisible());
        QCOMPARE(menu->size(), before);
        QCOMPARE(menu->Button(5)->geometry(), back);
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
    std::unique_ptr<QTemporaryDir> other_;
    // The path for saved files without its suffix, inside dir_ unless a test points it elsewhere.
    QString out_;
};

QTEST_MAIN(TestClassView)
#include "test_class_view.moc"
