// Two children on one class folder, each a user of their own in the class's group, finishing
// card drills at the same time: every line of both reaches the record whole, and a child whose
// lines cannot be written is told at the end of every drill. The children are this program
// run again under their own uids (setpriv), playing through the real screens.

#include "app/all_screens.h"
#include "drill/sheet.h"
#include "records/answer_record.h"
#include "records/grade_record.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/grade_notice.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kChildFlag[] = "--drills-as-child";
constexpr uid_t kChildUids[] = {4101, 4102};
constexpr gid_t kClassGroup = 4100;
constexpr int kDrillsEach = 15;
const QString kMenu = QStringLiteral("たしざん");

// The child: card drills of one set in the folder; prints how many boxes it was shown.
int RunChild(int argc, char** argv) {
    QApplication app(argc, argv);
    TestSupport::UseProgramStyle();
    App::RegisterAllScreens();
    Module1::SetAppDir(QString::fromLocal8Bit(argv[2]));
    Module1::LoadDrillSettings();
    const int set = QByteArray(argv[3]).toInt();
    TestSupport::MessageBoxRecorder boxes;
    Toolkit::Show(kMenu);
    TestSupport::Click(kMenu, QStringLiteral("Command2(%1)").arg(set - 1));
    for (int drill = 0; drill < kDrillsEach; ++drill) {
        TestSupport::Click(kMenu, QStringLiteral("カードボタン"));
        auto* box = TestSupport::Control<QLineEdit>(QStringLiteral("カード"),
                                                    QStringLiteral("Text_ans(10)"));
        for (const std::int16_t answer : Module1::Answers) {
            TestSupport::Answer(box, QString::number(answer));
        }
        TestSupport::Click(QStringLiteral("カード"), QStringLiteral("Command1"));
    }
    int told = 0;
    for (const auto& call : boxes.calls) {
        told += call.text == Toolkit::kGradesNotKept ? 1 : 0;
    }
    std::printf("%d %zu\n", told, boxes.calls.size());
    Toolkit::UnloadAll();
    return 0;
}

bool Own(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

class TwoChildren : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesOfBothReachTheRecord_data() {
        QTest::addColumn<int>("recordMode");
        QTest::addColumn<bool>("secondKept");
        QTest::newRow("record shared with the group") << 0664 << true;
        QTest::newRow("record only its maker may write") << 0644 << false;
    }
    void linesOfBothReachTheRecord() {
        QFETCH(int, recordMode);
        QFETCH(bool, secondKept);
        if (::geteuid() != 0) {
            QSKIP("needs root to run the children as users of their own");
        }
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty()) {
            QSKIP("setpriv is not installed");
        }
        TestSupport::TestAppDir dir;
        // The class folder: setgid, the class's group may write; its files the group's.
        QVERIFY(Own(dir.path(), 0, kClassGroup, 02775));
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
            QVERIFY(Own(dir.file(name), 0, kClassGroup, 0664));
        }
        // The first child started first and made the record.
        QVERIFY(Own(dir.file("seiseki.txt"), kChildUids[0], kClassGroup,
                    static_cast<mode_t>(recordMode)));
        Module1::LoadDrillSettings();

        std::vector<std::unique_ptr<QProcess>> children;
        for (std::size_t c = 0; c < 2; ++c) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("HOME"), dir.path());
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            child->setProcessEnvironment(env);
            child->start(setpriv,
                         {QStringLiteral("--reuid=%1").arg(kChildUids[c]),
                          QStringLiteral("--regid=%1").arg(kClassGroup),
                          QStringLiteral("--clear-groups"), QStringLiteral("--"),
                          QCoreApplication::applicationFilePath(), QString::fromLatin1(kChildFlag),
                          dir.path(), QString::number(c + 1)});
            children.push_back(std::move(child));
        }
        std::vector<QList<QByteArray>> told;
        for (auto& child : children) {
            QVERIFY(child->waitForFinished(120000));
            QCOMPARE(child->exitCode(), 0);
            told.push_back(child->readAllStandardOutput().trimmed().split(' '));
            QCOMPARE(told.back().size(), 2);
        }
        // The first child was never told; the second at the end of each lost drill only.
        QCOMPARE(told[0][1].toInt(), 0);
        QCOMPARE(told[1][0].toInt(), secondKept ? 0 : kDrillsEach);
        QCOMPARE(told[1][1].toInt(), told[1][0].toInt());

        const QByteArray record = TestSupport::ReadBytes(dir.file("seiseki.txt"));
        const QList<QByteArray> lines = record.split('\n');
        QCOMPARE(lines.back(), QByteArray()); // ends with a whole line
        int perSet[2] = {0, 0};
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray& line = lines[i];
            QVERIFY2(line.endsWith('\r') && line.count('\t') == 1, line.constData());
            for (int s = 0; s < 2; ++s) {
                const QString title = Module1::FixedWidth(Module1::TashizanSections[s].values[0],
                                                          Module1::kTitleWidth);
                perSet[s] += line.contains(TestSupport::Cp932(title)) ? 1 : 0;
            }
        }
        QCOMPARE(perSet[0], kDrillsEach);
        QCOMPARE(perSet[1], secondKept ? kDrillsEach : 0);
        QCOMPARE(lines.size() - 1, qsizetype{perSet[0] + perSet[1]});

        // Every answer of both, whole, under one header; the answer record the first child
        // made is the group's, whatever became of the grade record.
        const QByteArray answers = TestSupport::ReadBytes(dir.file("kotae.csv"));
        QVERIFY(answers.startsWith(Module1::AnswerRecordHeader()));
        const QList<QByteArray> answerLines =
            answers.mid(Module1::AnswerRecordHeader().size()).split('\n');
        QCOMPARE(answerLines.back(), QByteArray());
        QCOMPARE(answerLines.size() - 1, qsizetype{2 * kDrillsEach * 10});
        const QRegularExpression whole(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\d,\\d\\d:\\d\\d:\\d\\d,,たしざん,\\d+,\\d+,\\d+,1,\\d+\\.\\d\r$"));
        for (qsizetype i = 0; i + 1 < answerLines.size(); ++i) {
            QVERIFY2(whole.match(QString::fromUtf8(answerLines[i])).hasMatch(),
                     answerLines[i].constData());
        }
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(dir.file("kotae.csv")).constData(), &status), 0);
        QCOMPARE(status.st_gid, kClassGroup);
        QVERIFY((status.st_mode & S_IWGRP) != 0);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], kChildFlag) == 0) {
        return RunChild(argc, argv);
    }
    QApplication app(argc, argv);
    TwoChildren test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_two_children.moc"
