// クラス against a flood of records: a child who lists a hundred folders of their own, each
// holding seiseki/01.txt to 45.txt as second names of one large file of valid lines. The view
// reads within its budget, keeps its memory, says what it left out and still shows this folder's
// records; while a reading runs the window answers, and going back stops the reading.
// As root the flood is made by a child's account (setpriv's ids through fork), else by the test.

#include "desk_support.h"
#include "files/cp932.h"
#include "records/grade_record.h"
#include "records/record_moves.h"
#include "records/record_reading.h"
#include "settings/class_list.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/accounts.h"
#include "support/test_support.h"
#include "teacher/class_view.h"
#include "toolkit/test_seams.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kChildren = 45;
constexpr int kFolders = 100;
constexpr qint64 kLargeFile = 4 * 1024 * 1024;

QString Line(const char* date, const QString& title, const QString& result) {
    return QString::fromLatin1(date).leftJustified(15) + title.leftJustified(25) + u'\t' +
           result.leftJustified(8);
}

// About four megabytes of drills that all read.
QByteArray LargeRecord() {
    const QByteArray line = TestSupport::Cp932(
        Line("10-01-2026", QStringLiteral("たしざん　５まで"), QStringLiteral("80てん")) +
        QStringLiteral("\r\n"));
    return line.repeated(static_cast<qsizetype>(kLargeFile / line.size()));
}

// Folders flood/0 … flood/99 under root, each with seiseki/01.txt … 45.txt naming one file; only
// plain system calls, so that a forked child of the test may run it.
bool MakeFlood(const std::string& root, const QByteArray& bytes) {
    const std::string large = root + "/large.txt";
    const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) !=
                      static_cast<ssize_t>(bytes.size())) {
        return false;
    }
    ::close(fd);
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = root + "/flood" + std::to_string(f);
        if (::mkdir(folder.c_str(), 0755) != 0 ||
            ::mkdir((folder + "/seiseki").c_str(), 0755) != 0) {
            return false;
        }
        for (int child = 1; child <= kChildren; ++child) {
            const std::string name =
                folder + "/seiseki/" + (child < 10 ? "0" : "") + std::to_string(child) + ".txt";
            if (::link(large.c_str(), name.c_str()) != 0) {
                return false;
            }
        }
    }
    return true;
}

long StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf(field);
    return at < 0 ? -1 : text.mid(at + qstrlen(field)).trimmed().split(' ')[0].toLong();
}

// The peak of the resident memory starts again from what is resident now.
void ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

} // namespace

class TestClassFlood : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TestAppDir> dir_;
    std::unique_ptr<TestSupport::OpenTree> tree_;
    Toolkit::ScopedTestSeams seams_;

    QString Home() const { return dir_->path(); }

    // The class list, one real drill of the first child here, and the flood listed as further
    // folders, made by a child's account where the test can act as one.
    void WriteFloodedClass() {
        QString list = QStringLiteral("[名簿]\r\n");
        for (int child = 1; child <= kChildren; ++child) {
            list += QStringLiteral("%1=せいと　%1\r\n").arg(child);
        }
        TestSupport::WriteBytes(Home() + Module1::kClassListFile, TestSupport::Cp932(list));
        QDir().mkpath(Home() + QStringLiteral("seiseki"));
        TestSupport::WriteBytes(
            Home() + QStringLiteral("seiseki/01.txt"),
            TestSupport::Cp932(
                Line("10-02-2026", QStringLiteral("ひきざん　５まで"), QStringLiteral("100てん")) +
                QStringLiteral("\r\n")));
        const QByteArray bytes = LargeRecord();
        QString root;
        if (TestSupport::CanActAsOthers()) {
            root = tree_->MakeFolder(QStringLiteral("child"), TestSupport::kChild,
                                     TestSupport::kChild, 0755);
            const std::string at = QFile::encodeName(root).toStdString();
            QVERIFY(TestSupport::AsAccount(TestSupport::kChild,
                                           [&at, &bytes] { return MakeFlood(at, bytes); }));
        } else {
            root = tree_->Path(QStringLiteral("child"));
            QDir().mkpath(root);
            QVERIFY(MakeFlood(QFile::encodeName(root).toStdString(), bytes));
        }
        QStringList folders;
        for (int f = 0; f < kFolders; ++f) {
            folders << root + QStringLiteral("/flood%1").arg(f);
        }
        QCOMPARE(Module1::SaveRecordFolders(Module1::AppDir, folders), Module1::IniWriteResult::Ok);
    }

    QLabel* Status(QWidget* screen) { return TestSupport::Control<QLabel>(screen, "Label_status"); }

private Q_SLOTS:
    void initTestCase() { TestSupport::PrepareDeskScreens(); }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        tree_ = std::make_unique<TestSupport::OpenTree>();
        Module1::LoadDrillSettings();
        Module1::ClearRecordShelves();
    }
    void cleanup() {
        Toolkit::UnloadAll();
        Module1::ClearRecordShelves();
        Toolkit::ResetTestSeams();
        tree_.reset();
        dir_.reset();
    }

    void floodIsReadWithinTheBudgetAndTold() {
        WriteFloodedClass();
        if (QTest::currentTestFailed()) {
            return;
        }
        [[maybe_unused]] const long before = StatusKb("VmRSS:");
        ResetPeakMemory();
        Toolkit::Show(Toolkit::kClassView);
        auto* screen = Toolkit::LoadedAs<Teacher::ClassView>(Toolkit::kClassView);
        QVERIFY(screen != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->Reading(), 60000);

        // This folder's own record is read first and shown.
        QTableView* table = TestSupport::Control<QTableView>(screen, "Table_class");
        QCOMPARE(table->model()->rowCount(), kChildren);
        int read = 0;
        for (const Module1::ChildRecord& record : screen->Records()) {
            read += record.files;
        }
        QCOMPARE(screen->Records().front().lines.back().Title(),
                 QStringLiteral("ひきざん　５まで"));
        // What the budget took: the flood's first files, no more bytes than it allows, and every
        // other record told (this folder's 45 were tried, one of them there).
        const qint64 flooded = read - 1;
        QVERIFY(flooded >= 1);
        QVERIFY(flooded * kLargeFile <= Module1::ReadBudget{}.bytes + kLargeFile);
        const int leftOut = kChildren * kFolders - static_cast<int>(flooded);
        QVERIFY2(Status(screen)->text().contains(
                     QStringLiteral("よまなかったきろく %1（よむ量の上限）").arg(leftOut)),
                 qPrintable(Status(screen)->text()));
        QVERIFY(Status(screen)->toolTip().contains(QStringLiteral("flood")));
#if !defined(__SANITIZE_ADDRESS__)
        // Far below the machine's memory: the budget's bytes and the window. (AddressSanitizer
        // keeps what is freed resident for a while, so the figure is a normal build's.)
        const long peak = StatusKb("VmHWM:");
        QVERIFY2(peak - before < 200 * 1024, qPrintable(QString::number(peak - before)));
#endif
    }

    // A classmate's flood of names in seiseki/ (more than any class holds, all sorting before
    // the records and of a record's length): each child's record is found by its own name, here
    // and in a further folder, and 名簿設定 finds the same children with records.
    void aFloodOfNamesHidesNoRecord() {
        TestSupport::WriteBytes(Home() + Module1::kClassListFile,
                                TestSupport::Cp932(QStringLiteral(
                                    "[名簿]\r\n1=あおき　はると\r\n2=いとう　さくら\r\n")));
        const QString further = tree_->Path(QStringLiteral("pc2"));
        const auto record = [](const char* date, const char* score) {
            return TestSupport::Cp932(
                Line(date, QStringLiteral("たしざん　５まで"), QString::fromUtf8(score)) +
                QStringLiteral("\r\n"));
        };
        for (const QString& folder : {Home(), further + u'/'}) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("seiseki")));
            for (int n = 0; n < 6000; ++n) {
                TestSupport::WriteBytes(folder + QStringLiteral("seiseki/-") +
                                            QChar(char16_t(0x4E00 + n)) + QStringLiteral(".txt"),
                                        {});
            }
        }
        TestSupport::WriteBytes(Home() + QStringLiteral("seiseki/01.txt"),
                                record("10-02-2026", "100てん"));
        TestSupport::WriteBytes(Home() + QStringLiteral("seiseki/02.txt"),
                                record("10-02-2026", "80てん"));
        TestSupport::WriteBytes(further + QStringLiteral("/seiseki/01.txt"),
                                record("11-02-2026", "90てん"));
        QCOMPARE(Module1::SaveRecordFolders(Module1::AppDir, {further}),
                 Module1::IniWriteResult::Ok);

        Toolkit::Show(Toolkit::kClassView);
        auto* screen = Toolkit::LoadedAs<Teacher::ClassView>(Toolkit::kClassView);
        QVERIFY(screen != nullptr);
        QTRY_VERIFY(!screen->Reading());
        QCOMPARE(screen->Records().size(), std::size_t{2});
        QCOMPARE(screen->Records()[0].lines.size(), std::size_t{2});
        QCOMPARE(screen->Records()[1].lines.size(), std::size_t{1});
        QCOMPARE(Module1::NumbersWithRecords(Module1::AppDir), (QSet<int>{1, 2}));
    }

    // A reading held between two files: the window answers (the columns change, the status says
    // it reads), and going back ends the reading at once.
    void windowAnswersAndGoingBackStopsTheReading() {
        WriteFloodedClass();
        if (QTest::currentTestFailed()) {
            return;
        }
        std::atomic<bool> held{false};
        std::atomic<bool> stopped{false};
        Module1::SetBetweenFilesForTesting([&](const Module1::ReadStop& stop) {
            held = true;
            while (!stop.Now()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            stopped = true;
        });
        Toolkit::Show(Toolkit::kClassView);
        auto* screen = Toolkit::LoadedAs<Teacher::ClassView>(Toolkit::kClassView);
        QVERIFY(screen != nullptr && screen->isVisible());
        QTRY_VERIFY(held.load());
        QVERIFY(screen->Reading());
        QVERIFY2(Status(screen)->text().contains(QStringLiteral("よみこみ中")),
                 qPrintable(Status(screen)->text()));
        auto* columns = TestSupport::Control<QComboBox>(screen, "Combo_columns");
        columns->setCurrentIndex(1);
        QCOMPARE(columns->currentIndex(), 1);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_back"),
                          Qt::LeftButton);
        QTRY_VERIFY(Toolkit::Loaded(Toolkit::kClassView) == nullptr);
        QTRY_VERIFY(stopped.load());
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TestClassFlood test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_class_flood.moc"
