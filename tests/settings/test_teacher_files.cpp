// What must be the teacher's alone beside a class folder, as a teacher and the children's
// accounts meet it: the further folders' list and the teacher's password are read only where
// no child can have written them; an old list the group could write is taken once, with a word,
// and never again; the folder owner's list and word count for every account and only the owner
// changes them; the word is a salted slow hash.
//
// The test runs itself as another account: "test_teacher_files --actor UMASK WHAT ..." does one
// thing under that umask and exits (started through setpriv with the account's ids).

#include "settings/record_folders.h"
#include "settings/teacher_files.h"
#include "settings/teacher_word.h"
#include "support/accounts.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

using TestSupport::AsAccount;
using TestSupport::kChild;
using TestSupport::kClass;
using TestSupport::kTeacher;
using TestSupport::Name;
using TestSupport::OpenTree;
using TestSupport::ReadBytes;
using TestSupport::RunAs;
using TestSupport::Status;
using TestSupport::WriteBytes;

namespace {

QByteArray List(const QStringList& folders) {
    QByteArray bytes = "[フォルダ]\r\n";
    for (qsizetype i = 0; i < folders.size(); ++i) {
        bytes += QByteArray::number(i + 1) + '=' + folders[i].toUtf8() + "\r\n";
    }
    return TestSupport::Cp932(QString::fromUtf8(bytes));
}

// "moved untrusted changeable place|folder;folder" as the class view would read it.
QByteArray ListAsRead(const QString& dir) {
    const Module1::RecordFolderList list = Module1::TakeRecordFolderList(dir);
    return QByteArray::number(int(list.moved)) + ' ' + QByteArray::number(int(list.untrustedLeft)) +
           ' ' + QByteArray::number(int(list.changeable)) + ' ' +
           QByteArray::number(int(list.file.place)) + '|' + list.folders.join(u';').toUtf8();
}

int RunActor(int argc, char* argv[]) {
    if (argc < 5) {
        return 100;
    }
    ::umask(static_cast<mode_t>(std::strtol(argv[2], nullptr, 8)));
    QCoreApplication app(argc, argv);
    const QString what = QString::fromLocal8Bit(argv[3]);
    const QString dir = QString::fromLocal8Bit(argv[4]);
    const QString more = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    if (what == QLatin1String("folders")) {
        std::fputs(ListAsRead(dir).constData(), stdout);
        return 0;
    }
    if (what == QLatin1String("save-folders")) {
        return Module1::SaveRecordFolders(dir, {more}) == Module1::IniWriteResult::Ok ? 0 : 1;
    }
    if (what == QLatin1String("set-word")) {
        return Module1::SetTeacherWord(dir, more) == Module1::IniWriteResult::Ok ? 0 : 1;
    }
    if (what == QLatin1String("word")) {
        // Whether a word is set, and whether the one given opens.
        std::printf("%d %d", int(Module1::TeacherWord(dir).set),
                    int(Module1::TeacherWordOpens(dir, more)));
        return 0;
    }
    return 100;
}

} // namespace

class TeacherFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private Q_SLOTS:
    void initTestCase() {
        // This process's own configuration folder, not the home's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    void theWordIsASaltedSlowHash() {
        const QString word = QStringLiteral("hanabi77");
        const auto first = Module1::HashTeacherWord(word);
        const auto second = Module1::HashTeacherWord(word);
        QVERIFY(first && second);
        QVERIFY(first->startsWith("$y$"));
        QVERIFY(*first != *second);
        QVERIFY(!first->contains(word.toUtf8()));
        QVERIFY(Module1::WordMatchesHash(word, *first));
        QVERIFY(Module1::WordMatchesHash(word, *second));
        QVERIFY(!Module1::WordMatchesHash(QStringLiteral("hanabi78"), *first));
        QVERIFY(!Module1::WordMatchesHash(QString(), *first));
        // What is no hash opens nothing.
        QVERIFY(!Module1::WordMatchesHash(word, "hanabi77"));
        QVERIFY(!Module1::WordMatchesHash(word, QByteArray()));
    }

    void aNewWordIsChecked_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("again");
        QTest::addColumn<int>("problem");
        using P = Module1::TeacherWordProblem;
        QTest::newRow("fine") << "hanabi77"
                              << "hanabi77" << int(P::None);
        QTest::newRow("kana") << "はなび"
                              << "はなび" << int(P::None);
        QTest::newRow("empty") << ""
                               << "" << int(P::Empty);
        QTest::newRow("too long") << QString(65, u'a') << QString(65, u'a') << int(P::TooLong);
        QTest::newRow("a control character") << "a\tb"
                                             << "a\tb" << int(P::Control);
        QTest::newRow("typed otherwise") << "hanabi77"
                                         << "hanabi7" << int(P::NotSame);
    }
    void aNewWordIsChecked() {
        QFETCH(QString, word);
        QFETCH(QString, again);
        QFETCH(int, problem);
        QCOMPARE(int(Module1::CheckNewTeacherWord(word, again)), problem);
    }

    // In a folder of this user's own that the group may write, a list the group could have
    // written is taken once (made this user's alone) and told; written over by the group
    // again, it is never read.
    void anOldListIsTakenOnceAndNeverAgain() {
        QTemporaryDir dir;
        QCOMPARE(::chmod(Name(dir.path()).constData(), 02775), 0);
        const QString kurasu = dir.filePath(Module1::kRecordFoldersFile);
        WriteBytes(kurasu, List({"/mnt/pc2", "/mnt/pc3"}));
        QCOMPARE(::chmod(Name(kurasu).constData(), 0664), 0);
        QCOMPARE(ListAsRead(dir.path()), QByteArray("1 0 1 1|/mnt/pc2;/mnt/pc3"));
        QCOMPARE(int(Status(kurasu).st_mode & (S_IWGRP | S_IWOTH)), 0);
        QCOMPARE(ListAsRead(dir.path()), QByteArray("0 0 1 1|/mnt/pc2;/mnt/pc3"));
        // Someone of the group made it writable and wrote it: not read, and said so.
        QCOMPARE(::chmod(Name(kurasu).constData(), 0664), 0);
        WriteBytes(kurasu, List({"/home/child/fake"}));
        QCOMPARE(ListAsRead(dir.path()), QByteArray("0 1 1 0|"));
    }

    // A class folder of root's: a child's kurasu.ini there is the old kind of list, taken into
    // the teacher's own configuration once (put aside, told), and a later one is never read.
    void aChildsListIsTakenOnlyOnceAndNeverAgain() {
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as the accounts of a class");
        }
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        const QString config = tree.MakeFolder("teacher-config", kTeacher, kTeacher, 0700);
        const QString kurasu = dir + "/" + Module1::kRecordFoldersFile;
        QVERIFY(AsAccount(kChild, [&] {
            WriteBytes(kurasu, List({"/home/child/one"}));
            return QFile::exists(kurasu);
        }));
        QCOMPARE(RunAs(kTeacher, "022", {"folders", dir}, config).out,
                 QByteArray("1 0 1 2|/home/child/one"));
        QVERIFY(!QFile::exists(kurasu));
        QVERIFY(QFile::exists(dir + "/" + Module1::kOldRecordFoldersFile));
        QVERIFY(AsAccount(kChild, [&] {
            WriteBytes(kurasu, List({"/home/child/two"}));
            return QFile::exists(kurasu);
        }));
        QCOMPARE(RunAs(kTeacher, "022", {"folders", dir}, config).out,
                 QByteArray("0 1 1 2|/home/child/one"));
        // The teacher's own list is the teacher's alone, in a folder of the teacher's alone.
        QDir own(config + "/sansu");
        const QStringList keys = own.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(keys.size(), 1);
        const QString kept = own.filePath(keys[0] + "/" + Module1::kRecordFoldersFile);
        QCOMPARE(Status(kept).st_uid, kTeacher);
        QCOMPARE(int(Status(kept).st_mode & 0777), 0600);
        QCOMPARE(int(Status(own.filePath(keys[0])).st_mode & 0777), 0700);
    }

    // A class folder of the teacher's own: the teacher's list and word are kept there for every
    // account of the class, only the teacher changes them, and what a child plants there counts
    // for nothing. A child with a shell can still delete the word (the README says so).
    void theOwnersListAndWordAreEveryonesAndOnlyTheOwners() {
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as the accounts of a class");
        }
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", kTeacher, kClass, 02775);
        const QString teacherConfig = tree.MakeFolder("teacher-config", kTeacher, kTeacher, 0700);
        const QString childConfig = tree.MakeFolder("child-config", kChild, kChild, 0700);
        QCOMPARE(RunAs(kTeacher, "002", {"save-folders", dir, "/mnt/pc2"}, teacherConfig).exitCode,
                 0);
        QCOMPARE(RunAs(kTeacher, "002", {"set-word", dir, "hanabi77"}, teacherConfig).exitCode, 0);
        for (const QString& name : {Module1::kRecordFoldersFile, Module1::kTeacherWordFile}) {
            const struct stat st = Status(dir + "/" + name);
            QCOMPARE(st.st_uid, kTeacher);
            QCOMPARE(int(st.st_mode & 0777), 0664 & ~0022);
        }
        QCOMPARE(RunAs(kChild, "002", {"folders", dir}, childConfig).out,
                 QByteArray("0 0 0 1|/mnt/pc2"));
        QCOMPARE(RunAs(kChild, "002", {"word", dir, "hanabi"}, childConfig).out, QByteArray("1 0"));
        QCOMPARE(RunAs(kChild, "002", {"word", dir, "hanabi77"}, childConfig).out,
                 QByteArray("1 1"));
        // The child's own save does not count and is refused.
        QCOMPARE(RunAs(kChild, "002", {"save-folders", dir, "/home/child"}, childConfig).exitCode,
                 1);
        QCOMPARE(RunAs(kChild, "002", {"set-word", dir, "mine"}, childConfig).exitCode, 1);

        // A word the child planted in place of the teacher's guards nothing.
        QVERIFY(AsAccount(kChild, [&] {
            const QString word = dir + "/" + Module1::kTeacherWordFile;
            const auto hash = Module1::HashTeacherWord(QStringLiteral("mine"));
            ::unlink(Name(word).constData());
            WriteBytes(word, "[あいことば]\r\n1=" + hash.value_or("") + "\r\n");
            return ::chmod(Name(word).constData(), 0644) == 0;
        }));
        QCOMPARE(RunAs(kTeacher, "002", {"word", dir, "hanabi77"}, teacherConfig).out,
                 QByteArray("0 1"));
        QCOMPARE(RunAs(kChild, "002", {"word", dir, "x"}, childConfig).out, QByteArray("0 1"));
    }
};

SANSU_ACTOR_TEST_MAIN(TeacherFilesTest, QCoreApplication, RunActor)

#include "test_teacher_files.moc"
