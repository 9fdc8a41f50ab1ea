// せいせき as a teacher meets it: opened from the settings menu over a record of real drills,
// the chart of the last drilled set, the table filtered by title and date by keyboard and
// sorted by a click, the file followed as it grows, print, PDF and CSV, and the record never
// written.

#include "desk_support.h"
#include "records/grade_record.h"
#include "toolkit/screen_names.h"

#include "screens/settings_menu.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher/grade_chart.h"
#include "teacher/grade_table.h"
#include "teacher/teacher_output.h"

#include <QAccessible>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QValueAxis>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray DrillBytes(const QString& date, const QString& title, const QString& result) {
    return TestSupport::Cp932(Module1::FixedWidth(date, 15) + Module1::FixedWidth(title, 25) +
                              u'\t' + result);
}

const QString kFixture = QStringLiteral(SANSU_SOURCE_DIR "/tests/data/seiseki_fixture.txt");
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

    // Past the markers' limit a day's crowded last slot keeps only the points that draw its
    // line; the spoken figures still count every drill.
    void crowdedDayDrawsTheSameLine_data() {
        QTest::addColumn<int>("drills");
        QTest::addColumn<QList<qreal>>("points");
        QTest::addColumn<QString>("summary");
        QList<qreal> few;
        for (int i = 0; i < 20; ++i) {
            few << i % 97;
        }
        QTest::newRow("markers shown: every point")
            << 20 << few << QStringLiteral("てん：20こ、はじめ 0、さいご 19、へいきん 9.5");
        // Slots 0 to 6 hold one drill each; the last slot's first, highest, lowest and last.
        QTest::newRow("markers hidden")
            << 500 << QList<qreal>{0, 1, 2, 3, 4, 5, 6, 7, 96, 0, 14}
            << QStringLiteral("てん：500こ、はじめ 0、さいご 14、へいきん 46.8");
    }
    void crowdedDayDrawsTheSameLine() {
        QFETCH(int, drills);
        QFETCH(QList<qreal>, points);
        QFETCH(QString, summary);
        std::vector<Module1::GradeLine> lines(static_cast<std::size_t>(drills));
        std::vector<const Module1::GradeLine*> shown;
        for (int i = 0; i < drills; ++i) {
            Module1::GradeLine& line = lines[static_cast<std::size_t>(i)];
            line.SetDate(QDate(2026, 10, 1));
            line.SetTitle(kAddition);
            line.SetResult(QStringLiteral("%1てん").arg(i % 97));
            line.SetValue(i % 97);
            shown.push_back(&line);
        }
        QChart chart;
        const QStringList spoken = Teacher::FillResultChart(chart, shown);
        QCOMPARE(Values(&chart, 0), points);
        QCOMPARE(spoken, QStringList{summary});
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

        auto* from = TestSupport::Control<QDateEdit>(screen, "Date_from");
        auto* to = TestSupport::Control<QDateEdit>(screen, "Date_to");
        // A date is one stop of Tab; the arrows walk its parts.
        QTest::keyClick(screen->focusWidget(), Qt::Key_Tab);
        QCOMPARE(screen->focusWidget(), from);
        QTest::keyClick(screen->focusWidget(), Qt::Key_Tab);
        QCOMPARE(screen->focusWidget(), to);
        QTest::keyClick(to, Qt::Key_End);
        QCOMPARE(to->currentSection(), QDateTimeEdit::DaySection);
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
        // Esc is もどる, as on the menus, in the window in front.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QTest::keyClick(to, Qt::Key_Escape);
        QVERIFY(Toolkit::Loaded(Toolkit::kGradeChart) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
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
                     QStringLiteral("日付,種類,タイトル,結果,数値,ぱい\r\n"
                                    "2026-10-03,ひきざん,ひきざん　５まで,70てん,70,\r\n"
                                    "2026-10-08,ひきざん,ひきざん　５まで,88てん,88,\r\n")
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

    // A hundred-square title: its times over the days, on their own scale, the mean and best
    // time among the figures, its kind beside it.
    void squaresAreShownAsTimes() {
        const QString squares = QStringLiteral("百ます　かけざん");
        QFile file(Record());
        QVERIFY(file.open(QIODevice::Append));
        for (const auto& [date, result] :
             {std::pair{"11-01-2026", "90こ280秒"}, std::pair{"11-02-2026", "100こ200秒"},
              std::pair{"11-03-2026", "60こ150秒"}}) {
            file.write(DrillBytes(QString::fromLatin1(date), squares,
                                  Module1::FixedWidth(QString::fromUtf8(result), 8)) +
                       "\r\n");
        }
        file.close();
        record_ = TestSupport::ReadBytes(Record());
        Teacher::GradeChart* screen = Open();
        QCOMPARE(TestSupport::Control<QComboBox>(screen, "Combo_title")->currentText(), squares);
        QCOMPARE(SeriesNames(screen->Chart()), QStringList{QStringLiteral("びょう")});
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{280, 200, 150}));
        auto* axis = qobject_cast<QValueAxis*>(screen->Chart()->axes(Qt::Vertical).front());
        QVERIFY(axis->max() > 280 && axis->max() < 320);
        auto* figures = TestSupport::Control<QTableWidget>(screen, "Table_titles");
        QCOMPARE(figures->item(0, 2)->text(), QStringLiteral("3:30（ベスト 3:20）"));
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        QCOMPARE(Column(table, Teacher::GradeTable::kKind),
                 (QStringList{"かけざん", "かけざん", "かけざん"}));
    }

    // A counting drill left at once stays in the table of drills and is no result: the screen
    // opens on the set drilled before it, and the figures and the chart leave it out, counting it
    // apart.
    void aDrillLeftAtOnceIsNoResult() {
        QFile file(Record());
        QVERIFY(file.open(QIODevice::Append));
        file.write(DrillBytes(QStringLiteral("10-11-2026"), QStringLiteral("いくつ　せいれつ"),
                              QStringLiteral("0しょう 0ぱい")) +
                   "\r\n");
        file.write(DrillBytes(QStringLiteral("10-11-2026"), QStringLiteral("かぞえよう"),
                              Module1::FixedWidth(QStringLiteral("0かい"), 8)) +
                   "\r\n");
        file.close();
        record_ = TestSupport::ReadBytes(Record());
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        QCOMPARE(title->currentText(), QStringLiteral("いくつ　せいれつ"));
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{8, 9}));
        auto* figures = TestSupport::Control<QTableWidget>(screen, "Table_titles");
        QCOMPARE(figures->item(0, 1)->text(), QStringLiteral("2（ひらいただけ 1回）"));
        QCOMPARE(figures->item(0, 2)->text(), QStringLiteral("85%"));
        QVERIFY(figures->item(0, 3)->text().startsWith(QStringLiteral("9しょう 1ぱい")));

        title->setCurrentIndex(title->findText(QStringLiteral("かぞえよう")));
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        QCOMPARE(Column(table, Teacher::GradeTable::kResult), (QStringList{"12かい", "0かい"}));
        QCOMPARE(Values(screen->Chart(), 0), QList<qreal>{12});
        QCOMPARE(figures->item(0, 1)->text(), QStringLiteral("1（ひらいただけ 1回）"));
        QCOMPARE(figures->item(0, 2)->text(), QStringLiteral("12.0"));
        QCOMPARE(figures->item(0, 3)->text(), QStringLiteral("12かい"));
    }

    void howManyResultIsShownWhole() {
        Teacher::GradeChart* screen = Open();
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        const QString whole = QStringLiteral("8しょう 2ぱい （かぞえ間違えた数字は 3 5　）");
        QVERIFY(Column(table, Teacher::GradeTable::kResult).contains(whole));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_csv"), Qt::LeftButton);
        QVERIFY(QString::fromUtf8(TestSupport::ReadBytes(out_ + ".csv"))
                    .contains(u',' + whole + QStringLiteral(",8,2\r\n")));
    }

    void exportsOnAFullDiskKeepTheOldFile_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("overOld");
        QTest::newRow("CSV over a file") << "Command_csv" << true;
        QTest::newRow("CSV, new file") << "Command_csv" << false;
        QTest::newRow("PDF over a file") << "Command_pdf" << true;
        QTest::newRow("PDF, new file") << "Command_pdf" << false;
    }
    void exportsOnAFullDiskKeepTheOldFile() {
        QFETCH(QString, button);
        QFETCH(bool, overOld);
        TestSupport::FullDisk disk;
        SKIP_WITHOUT_FULL_DISK(disk);
        const QString target =
            disk.File(overOld ? QStringLiteral("old.txt") : QStringLiteral("new"));
        Teacher::SetSaveFileChooser([&target](const QString&) { return target; });
        const QByteArray old = TestSupport::ReadBytes(disk.File(QStringLiteral("old.txt")));
        const QStringList entries = disk.Entries();
        Teacher::GradeChart* screen = Open();
        TestSupport::MessageBoxRecorder boxes;
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, qPrintable(button)),
                          Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QVERIFY2(boxes.calls[0].text.startsWith(target), qPrintable(boxes.calls[0].text));
        QCOMPARE(TestSupport::ReadBytes(disk.File(QStringLiteral("old.txt"))), old);
        QCOMPARE(disk.Entries(), entries); // no empty file, no leftover
    }

    void aCorrectedRecordIsReadAgain_data() {
        QTest::addColumn<int>("extra"); // characters the corrected record has more
        QTest::newRow("same size") << 0;
        QTest::newRow("longer") << 40;
    }
    void aCorrectedRecordIsReadAgain() {
        QFETCH(int, extra);
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(title->findText(kAddition));
        QCOMPARE(Values(screen->Chart(), 0), (QList<qreal>{80, 90, 96, 100}));
        // The teacher corrects 80 to 85 in an editor, which saves a new file over the old one.
        QByteArray corrected = record_;
        const qsizetype at = corrected.indexOf("80");
        corrected.replace(at, 2, "85");
        corrected += QByteArray(extra, ' ');
        const QString saved = dir_->file(QStringLiteral("seiseki.txt~"));
        TestSupport::WriteBytes(saved, corrected);
        QVERIFY(::rename(QFile::encodeName(saved).constData(),
                         QFile::encodeName(Record()).constData()) == 0);
        record_ = corrected;
        QTRY_COMPARE(Values(screen->Chart(), 0), (QList<qreal>{85, 90, 96, 100}));
        auto* figures = TestSupport::Control<QTableWidget>(screen, "Table_titles");
        QCOMPARE(figures->item(0, 2)->text(), QStringLiteral("92.8"));
    }

    void theRangeFollowsTheRecordBothWays() {
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(0);
        auto* from = TestSupport::Control<QDateEdit>(screen, "Date_from");
        auto* to = TestSupport::Control<QDateEdit>(screen, "Date_to");
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        QCOMPARE(from->date(), QDate(2026, 10, 1));
        // A line dated before the range, appended by hand or by a machine with another date.
        QByteArray line = DrillBytes("09-20-2026", kAddition, "60てん    \r\n");
        QFile file(Record());
        QVERIFY(file.open(QIODevice::Append));
        file.write(line);
        file.close();
        record_ += line;
        QTRY_COMPARE(table->model()->rowCount(), 11);
        QCOMPARE(from->date(), QDate(2026, 9, 20));
        QCOMPARE(to->date(), QDate(2026, 10, 10));
        QCOMPARE(Column(table, Teacher::GradeTable::kDate).first(), QStringLiteral("2026/09/20"));

        // Once the teacher has set a start, it stays.
        from->setDate(QDate(2026, 10, 5));
        line = DrillBytes("09-01-2026", kAddition, "50てん    \r\n");
        QVERIFY(file.open(QIODevice::Append));
        file.write(line);
        file.close();
        record_ += line;
        QTRY_VERIFY(TestSupport::Control<QLabel>(screen, "Label_file")
                        ->text()
                        .contains(QStringLiteral("12行")));
        QCOMPARE(from->date(), QDate(2026, 10, 5));

        // An emptied record starts the range afresh with its next line.
        TestSupport::WriteBytes(Record(), {});
        QTRY_COMPARE(table->model()->rowCount(), 0);
        for (QDateEdit* edit : {from, to}) {
            QCOMPARE(edit->text(), QStringLiteral("なし"));
            QVERIFY(!edit->isEnabled());
        }
        line = DrillBytes("11-03-2026", kAddition, "70てん    \r\n");
        QVERIFY(file.open(QIODevice::Append));
        file.write(line);
        file.close();
        record_ = line;
        QTRY_COMPARE(table->model()->rowCount(), 1);
        QCOMPARE(from->date(), QDate(2026, 11, 3));
        QCOMPARE(to->date(), QDate(2026, 11, 3));
        QCOMPARE(from->text(), QStringLiteral("2026/11/03"));
        QVERIFY(from->isEnabled());
    }

    void anUnfinishedLastLineIsShownOnceSettled() {
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(0);
        auto* table = TestSupport::Control<QTableView>(screen, "Table_drills");
        const QByteArray line = DrillBytes("10-11-2026", kAddition, "77てん");
        QFile file(Record());
        QVERIFY(file.open(QIODevice::Append));
        file.write(line); // no CR LF, and nothing more comes
        file.close();
        record_ += line;
        QTRY_COMPARE(table->model()->rowCount(), 11);
        QVERIFY(Column(table, Teacher::GradeTable::kResult).contains(QStringLiteral("77てん")));
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_file")
                    ->text()
                    .contains(QStringLiteral("11行")));
    }

    void aRecordThatIsNoFileIsNeverWaitedOn_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void aRecordThatIsNoFileIsNeverWaitedOn() {
        QFETCH(bool, fifo);
        QVERIFY(QFile::remove(Record()));
        const QByteArray name = QFile::encodeName(Record());
        QVERIFY(fifo ? ::mkfifo(name.constData(), 0600) == 0
                     : ::symlink("/dev/zero", name.constData()) == 0);
        Teacher::GradeChart* screen = Open();
        QVERIFY(screen != nullptr);
        QCOMPARE(TestSupport::Control<QLabel>(screen, "Label_file")->text(),
                 QStringLiteral("seiseki.txt　はふつうのファイルではありません"));
        QCOMPARE(TestSupport::Control<QTableView>(screen, "Table_drills")->model()->rowCount(), 0);
        Toolkit::UnloadAll();
        QVERIFY(QFile::remove(Record()));
        TestSupport::WriteBytes(Record(), record_);
    }

    void tabLeavesTheTablesAndArrowsMoveInside() {
        Teacher::GradeChart* screen = Open();
        TestSupport::Control<QComboBox>(screen, "Combo_title")->setCurrentIndex(0);
        auto* drills = TestSupport::Control<QTableView>(screen, "Table_drills");
        auto* figures = TestSupport::Control<QTableWidget>(screen, "Table_titles");
        for (QAbstractItemView* table :
             {static_cast<QAbstractItemView*>(drills), static_cast<QAbstractItemView*>(figures)}) {
            table->setFocus();
            QCOMPARE(screen->focusWidget(), table);
            table->setCurrentIndex(table->model()->index(0, 0));
            QTest::keyClick(table, Qt::Key_Down);
            QCOMPARE(table->currentIndex().row(), 1);
            QTest::keyClick(table, Qt::Key_Tab);
            QVERIFY(screen->focusWidget() != table);
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Backtab);
            QVERIFY(screen->focusWidget() != table);
        }
    }

    void screenReadersHearTheStatusTheCaptionsAndTheChart() {
        Teacher::GradeChart* screen = Open();
        auto* status = TestSupport::Control<QLabel>(screen, "Label_file");
        QAccessibleInterface* statusIface = QAccessible::queryAccessibleInterface(status);
        QCOMPARE(statusIface->text(QAccessible::Name), status->text());
        QVERIFY(statusIface->text(QAccessible::Name).contains(QStringLiteral("よめない行 3")));
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        QAccessibleInterface* titleIface = QAccessible::queryAccessibleInterface(title);
        QCOMPARE(titleIface->role(), QAccessible::ComboBox);
        QCOMPARE(titleIface->text(QAccessible::Name), QStringLiteral("タイトル"));
        QCOMPARE(titleIface->text(QAccessible::Value), QStringLiteral("いくつ　せいれつ"));
        title->setCurrentIndex(title->findText(kAddition));
        QCOMPARE(titleIface->text(QAccessible::Value), kAddition);
        const QString chart =
            QAccessible::queryAccessibleInterface(TestSupport::Control<QWidget>(screen, "Chart"))
                ->text(QAccessible::Description);
        QCOMPARE(chart,
                 kAddition + QStringLiteral("　てん：4こ、はじめ 80、さいご 100、へいきん 91.5"));
    }

    void qtsOwnDialogsSpeakJapanese() {
        Open();
        for (const auto& [context, text] :
             {std::pair{"QFileDialog", "Look in:"}, std::pair{"QPrintPreviewDialog", "Print"},
              std::pair{"QPlatformTheme", "Cancel"}}) {
            const QString translated = QCoreApplication::translate(context, text);
            QVERIFY2(translated != QLatin1String(text), text);
        }
    }

    void printPreviewIsNamedAndItsPrintButtonVisible() {
        Teacher::GradeChart* screen = Open();
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_print"),
                          Qt::LeftButton);
        auto* preview = screen->findChild<QPrintPreviewDialog*>(QStringLiteral("PrintPreview"));
        QVERIFY(preview != nullptr);
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(preview)->text(QAccessible::Name),
                 QStringLiteral("せいせき"));
        auto* toolbar = preview->findChild<QToolBar*>();
        QAction* print = nullptr;
        for (QAction* action : toolbar->actions()) {
            if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
                print = action;
            }
        }
        QVERIFY(print != nullptr);
        QWidget* button = toolbar->widgetForAction(print);
        QVERIFY(button != nullptr);
        QTRY_VERIFY(button->isVisible());
        QVERIFY(toolbar->rect().contains(button->geometry()));
        preview->reject();
    }

    void reportHasHeadersRangeDateAndPageNumbers() {
        Module1::SetTodayForTesting(QDate(2026, 12, 20));
        Teacher::GradeChart* screen = Open();
        auto* title = TestSupport::Control<QComboBox>(screen, "Combo_title");
        title->setCurrentIndex(title->findText(kAddition));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        Module1::SetTodayForTesting({});
        const QString text = TestSupport::PdfPageText(out_ + ".pdf", 1);
        for (const char* expected : {"期間 2026/10/01 〜 2026/10/10", "印刷日 2026/12/20", "回数",
                                     "平均", "さいご", "日付", "種類", "結果", "91.5", "1 / 1"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
    }

    void aLongReportRepeatsItsHeadersAndAsksBeforePrinting() {
        QByteArray many;
        for (int i = 0; i < 1200; ++i) {
            many += DrillBytes(QDate(2026, 1, 1).addDays(i / 10).toString("MM-dd-yyyy"), kAddition,
                               QStringLiteral("%1てん\r\n").arg(i % 101));
        }
        TestSupport::WriteBytes(Record(), many);
        record_ = many;
        Teacher::GradeChart* screen = Open();
        const int pages = screen->ReportPages();
        QVERIFY(pages > 20);
        TestSupport::MessageBoxRecorder boxes; // answers No
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_print"),
                          Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::InfoYesNo);
        QVERIFY(boxes.calls[0].text.contains(QString::number(pages)));
        QVERIFY(screen->findChild<QPrintPreviewDialog*>() == nullptr);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(TestSupport::PdfPageCount(out_ + ".pdf"), pages);
        const QString second = TestSupport::PdfPageText(out_ + ".pdf", 2);
        QVERIFY2(second.contains(QStringLiteral("日付")), qPrintable(second));
        QVERIFY(second.contains(QStringLiteral("2 / %1").arg(pages)));
        // Yes opens the preview.
        boxes.answers.push_back(Toolkit::kMsgYes);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_print"),
                          Qt::LeftButton);
        auto* preview = screen->findChild<QPrintPreviewDialog*>(QStringLiteral("PrintPreview"));
        QVERIFY(preview != nullptr);
        preview->reject();
    }

    void theChartShowsYearsAndRoomAboveAFullScore() {
        QByteArray lines = DrillBytes("12-30-2025", kAddition, "100てん   \r\n") +
                           DrillBytes("01-02-2026", kAddition, "90てん    \r\n");
        TestSupport::WriteBytes(Record(), lines);
        record_ = lines;
        Teacher::GradeChart* screen = Open();
        QChart* chart = screen->Chart();
        auto* x = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x != nullptr);
        QVERIFY(x->format().contains(QStringLiteral("yyyy")));
        auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(y != nullptr);
        QVERIFY(y->max() > 100);
        const QPointF top =
            chart->mapToPosition(static_cast<QLineSeries*>(chart->series().at(0))->points().at(0));
        QVERIFY(top.y() - 6 > chart->plotArea().top());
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
