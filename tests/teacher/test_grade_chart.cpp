// せいせき as a teacher meets it: opened from the settings menu over a record of real drills,
// the chart of the last drilled set, the table filtered by title and date by keyboard and
// sorted by a click, the file followed as it grows, print, PDF and CSV, and the record never
// written.

#include "desk_support.h"
#include "drill/grade_record.h"
#include "toolkit/screen_names.h"

#include "screens/settings_menu.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher/grade_chart.h"
#include "teacher/grade_table.h"
#include "teacher/teacher_output.h"

#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

const QString kFixture = QStringLiteral(SANSU_SOURCE_DIR "/tests/teacher/seiseki_fixture.txt");
const QString kAddition = QStringLiteral("たしざん　１０まで");

QStringList Column(QTableView* table, int column) {
    QStringList cells;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        cells << table->model()->index(r, column).data().toString();
    }
    return cells;
}

QStringList SeriesNames(QChart* chart) {
    QStringList names;
    for (QAbstractSeries* s : chart->series()) {
        names << s->name();
    }
    return names;
}

QList<qreal> Values(QChart* chart, int series) {
    QList<qreal> values;
    for (const QPointF& p : static_cast<QLineSeries*>(chart->series().at(series))->points()) {
        values << p.y();
    }
    return values;
}

} // namespace

class TestGradeChart : public QObject {
    Q_OBJECT

    Teacher::GradeChart* Open() {
        return TestSupport::OpenFromSettingsMenu<Teacher::GradeChart>(0, Toolkit::kGradeChart);
    }
    QString Record() const { return dir_->file(QStringLiteral("seiseki.txt")); }

private Q_SLOTS:
    void initTestCase() { TestSupport::PrepareDeskScreens(); }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
        QFile::remove(Record());
        QVERIFY(QFile::copy(kFixture, Record()));
        QFile(Record()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        record_ = TestSupport::ReadBytes(Record());
        out_ = dir_->file(QStringLiteral("out"));
        Teacher::SetSaveFileChooser([this](const QString& suggested) {
            return out_ + suggested.mid(suggested.lastIndexOf(u'.'));
        });
    }
    void cleanup() {
        Teacher::SetSaveFileChooser(nullptr);
        Toolkit::UnloadAll();
        // Whatever the screen did, the grade record is as the drills left it.
        QCOMPARE(TestSupport::ReadBytes(Record()), record_);
        dir_.reset();
    }

    void opensOnTheLastDrilledSet() {
        Teacher::GradeChart* screen = Open();
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->windowTitle(), QStringLiteral("せいせき画面"));
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        QCOMPARE(title->currentText(), QStringLiteral("いくつ　せいれつ"));
        QCOMPARE(SeriesNames(screen->Chart()), (QStringList{"しょう", "ぱい"}));
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{8, 9}));
        QCOMPARE(Values(screen->Chart(), 1), (QList<qreal>{2, 1}));
        const QString status = TestSupport::Control<QLabel>(screen, "Label_file")->text();
        QVERIFY2(status.contains(QStringLiteral("10行")), qPrintable(status));
        QVERIFY(status.contains(QStringLiteral("よめない行 3")));
        QVERIFY(status.startsWith(QStringLiteral("seiseki.txt")));
        QCOMPARE(TestSupport::Control<QLabel>(screen, "Label_file")->toolTip(), Record());
    }

    void titleAndDatesFilterByKeyboard() {
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        QCOMPARE(screen->focusWidget(), title);
        QTest::keyClick(title, Qt::Key_Home); // （すべて）
        QCOMPARE(table->model()->rowCount(), 10);
        QVERIFY(screen->Chart()->series().isEmpty());
        QTest::keyClick(title, Qt::Key_Down);
        QCOMPARE(title->currentText(), kAddition);
        QCOMPARE(Column(table, Teacher::GradeTable::kDate),
                 (QStringList{"2026/10/01", "2026/10/01", "2026/10/05", "2026/10/09"}));
        QCOMPARE(Column(table, Teacher::GradeTable::kKind).first(), QStringLiteral("たしざん"));
        QCOMPARE(SeriesNames(screen->Chart()), QStringList{"てん"});
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{80, 90, 96, 100}));

        auto* to = TestSupport::Control<QDateEdit>(screen, "Date_to");
        // Tab walks the date's parts before it leaves the box.
        for (int i = 0; i < 6 && screen->focusWidget() != to; ++i) {
            QTest::keyClick(screen->focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(screen->focusWidget(), to);
        to->setCurrentSection(QDateTimeEdit::DaySection);
        QCOMPARE(to->date(), QDate(2026, 10, 10)); // the record's last day
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(to, Qt::Key_Down);
        }
        QCOMPARE(to->date(), QDate(2026, 10, 5));
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{80, 90, 96}));
        auto* figures = TestSupport::Control<QTableWidget>(screen, "Table_titles");
        QCOMPARE(figures->rowCount(), 1);
        QCOMPARE(figures->item(0, 1)->text(), QStringLiteral("3"));
        QCOMPARE(figures->item(0, 2)->text(), QStringLiteral("88.7"));
        QCOMPARE(figures->item(0, 3)->text(), QStringLiteral("96てん"));
    }

    void headerClickSortsByResult() {
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(0);
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        QHeaderView* header = table->horizontalHeader();
        const int x = header->sectionViewportPosition(Teacher::GradeTable::kResult) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QStringList results = Column(table, Teacher::GradeTable::kResult);
        QCOMPARE(results.first(), QStringLiteral("問題作成エラー")); // no value sorts first
        QCOMPARE(results.last(), QStringLiteral("100てん"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCOMPARE(Column(table, Teacher::GradeTable::kResult).first(), QStringLiteral("100てん"));
    }

    void followsTheRecordAsItGrows() {
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(title->findText(kAddition));
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        QCOMPARE(table->model()->rowCount(), 4);
        // A drill finished while the screen is open, as the record appends it.
        const QByteArray line = TestSupport::Cp932(
            Module1::FixedWidth(QStringLiteral("10-12-2026"), 15) +
            Module1::FixedWidth(kAddition, 25) + QStringLiteral("\t74てん    \r\n"));
        QFile file(Record());
        QVERIFY(file.open(QIODevice::Append));
        file.write(line);
        file.close();
        record_ += line;
        QTRY_COMPARE(table->model()->rowCount(), 5);
        // The range's end followed the newest date.
        QCOMPARE(TestSupport::Control<QDateEdit>(screen, "Date_to")->date(), QDate(2026, 10, 12));
        QCOMPARE(Values(screen->Chart(), 0).last(), 74.0);
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_file")
                    ->text()
                    .contains(QStringLiteral("11行")));
    }

    void missingRecordIsShownNotFatal() {
        QFile(Record()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::remove(Record()));
        Teacher::GradeChart* screen = Open();
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_file")
                    ->text()
                    .endsWith(QStringLiteral("がありません")));
        QCOMPARE(TestSupport::Control<QTableView>(screen, "Table_drills")->model()->rowCount(), 0);
        QVERIFY(QFile::copy(kFixture, Record()));
        QTRY_COMPARE(TestSupport::Control<QTableView>(screen, "Table_drills")->model()->rowCount(),
                     10);
    }

    void csvOfTheShownRows() {
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(title->findText(QStringLiteral("ひきざん　５まで")));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_csv"), Qt::LeftButton);
        QCOMPARE(TestSupport::ReadBytes(out_ + ".csv"),
                 QByteArray("\xEF\xBB\xBF") +
                     QStringLiteral("日付,種類,タイトル,結果\r\n"
                                    "2026-10-03,ひきざん,ひきざん　５まで,70てん\r\n"
                                    "2026-10-08,ひきざん,ひきざん　５まで,88てん\r\n")
                         .toUtf8());
    }

    void unwritableExportIsReported() {
        Teacher::GradeChart* screen = Open();
        out_ = dir_->file(QStringLiteral("no such folder/out"));
        TestSupport::MessageBoxRecorder boxes;
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_csv"), Qt::LeftButton);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        for (const Toolkit::MessageBoxCall& call : boxes.calls) {
            QCOMPARE(call.style, Toolkit::MsgStyle::ErrorOk);
            QVERIFY(call.text.startsWith(out_));
        }
        QVERIFY(screen->isVisible());
    }

    void pdfAndPrintPreviewOfChartAndTable() {
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(title->findText(kAddition));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        const QString pdf = out_ + ".pdf";
        QCOMPARE(TestSupport::PdfPageCount(pdf), 1);
        const QString text = TestSupport::PdfPageText(pdf, 1);
        QVERIFY2(text.contains(TestSupport::AsPdfText(kAddition)), qPrintable(text));
        for (const char* result : {"80てん", "90てん", "96てん", "100てん"}) {
            QVERIFY(text.contains(QString::fromUtf8(result)));
        }
        QVERIFY(!text.contains(QStringLiteral("70てん")));

        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_print"),
                          Qt::LeftButton);
        auto* preview = screen->findChild<QPrintPreviewDialog*>(QStringLiteral("PrintPreview"));
        QVERIFY(preview != nullptr);
        QTRY_VERIFY(preview->isVisible());
        preview->reject();
    }

    void fitsTheScreenWithNamedControlsAndGoesBack() {
        Teacher::GradeChart* screen = Open();
        TestSupport::ExpectFitsAndNamed(screen);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_back"),
                          Qt::LeftButton);
        QTRY_VERIFY(Toolkit::Loaded(Toolkit::kGradeChart) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
    QByteArray record_;
    QString out_;
};

QTEST_MAIN(TestGradeChart)
#include "test_grade_chart.moc"
