// Profile files: reading by position, writing one whole section, code page 932 and CR LF.

#include "files/cp932.h"
#include "settings/ini_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Module1::IniSection;
using Module1::IniWriteResult;
using TestSupport::Cp932;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Builds a section whose count comes from the keys alone; the values are not measured. A test that
// needs lists of unequal length therefore makes a matching section here first and appends to one
// list afterwards, as writeRefusals does.
IniSection Section(const QString& name, const QStringList& keys, const QStringList& values) {
    IniSection s;
    s.name = name;
    s.keys = keys;
    s.values = values;
    s.count = static_cast<std::int32_t>(keys.size());
    return s;
}

// The section of that name as the program reads it, with the whole file; count 0 when absent.
IniSection LoadedSection(const QString& name, const QString& path) {
    // The number returned by the load is not looked at. The array starts empty and a file without
    // sections leaves it so, which means the loop finds nothing and the empty section at the end
    // is returned.
    Module1::SectionArray sections;
    Module1::LoadIniFile(sections, path);
    for (const IniSection& section : sections) {
        // Compares exactly, letter case included, although the writer matches names without case.
        // Callers have to pass the name as it stands in the file's header; of several equal names
        // the first one wins.
        if (section.name == name) {
            return section;
        }
    }
    return Section(name, {}, {});
}

// The starting file for many of the write tests. The middle section has a kana name and a kana
// key, so finding and replacing it only works if code page 932 is handled in headers and entries
// alike, and it has neighbours on both sides that a replacement could damage.
const QByteArray kThreeSections = Cp932(
    QStringLiteral("[one]\r\nk=1\r\n[ふたつ]\r\nたいとる=たしざん\r\nx=2\r\n[three]\r\nz=3\r\n"));

} // namespace

// Qt Test runs the private slots as tests and calls a slot with a matching _data function once for
// each row added there. The tests that write files do so in a TestAppDir of their own, so none
// depends on what another left behind. A failed QCOMPARE or QVERIFY returns from the test function
// at once, which is why the order of checks and clean-up matters below.
class IniFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule behind the rows: n separators give n + 1 elements, and empty ones are kept. "x",
    // NUL, NUL, "y" has two separators and gives three elements, the middle one empty; dropping
    // empty parts would shift the positions of those after it.
    void splitString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        const QChar nul(u'\0');
        // The input here is a null QString. Qt compares null and empty strings as equal, so the
        // row does not depend on which of the two comes back.
        QTest::newRow("empty text gives one empty element") << QString() << QStringList{QString()};
        QTest::newRow("no separator")
            << QStringLiteral("abc") << QStringList{QStringLiteral("abc")};
        QTest::newRow("two in a row give an empty element")
            << (QStringLiteral("x") + nul + nul + QStringLiteral("y"))
            << QStringList{QStringLiteral("x"), QString(), QStringLiteral("y")};
        QTest::newRow("separator alone") << QString(nul) << QStringList{QString(), QString()};
        QTest::newRow("trailing separator")
            << (QStringLiteral("a") + nul) << QStringList{QStringLiteral("a"), QString()};
    }
    void splitString() {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(Module1::SplitString(text, QChar(u'\0')), parts);
    }

    // Loads the fixture once and checks its three sections by index, since entries are paired by
    // position: keys[i] belongs to values[i]. A key or value that is missing in the file must
    // therefore still hold its place as an empty string.
    void readsEntriesByPositionFromFixture() {
        const QString path = TestSupport::Fixture(QStringLiteral("profile_edge_cases.ini"));
        Module1::SectionArray sections;
        QCOMPARE(Module1::LoadIniFile(sections, path), 3);
        QCOMPARE(sections[0].name, QStringLiteral("First"));
        // Split at the first "=", a bare line is a key with an empty value, "=5" has no key.
        QCOMPARE(sections[0].keys, (QStringList{"a", "abc", ""}));
        QCOMPARE(sections[0].values, (QStringList{"b=c", "", "5"}));
        QCOMPARE(sections[0].count, 3);
        // A header followed directly by another header.
        QCOMPARE(sections[1].name, QStringLiteral("Empty"));
        // A header without entries still takes a place in the array. If it were skipped, the load
        // would return 2 and the section after it would move to index 1.
        QCOMPARE(sections[1].count, 0);
        QVERIFY(sections[1].keys.isEmpty() && sections[1].values.isEmpty());
        // Bare LF line ends and blanks inside the brackets.
        QCOMPARE(sections[2].name, QStringLiteral("日本語"));
        QCOMPARE(sections[2].keys, QStringList{QStringLiteral("たいとる")});
        // The ideographic space inside this value has to survive: it is part of the text, not a
        // blank to cut or narrow.
        QCOMPARE(sections[2].values, QStringList{QStringLiteral("たしざん　１０まで")});
    }

    void sectionNamesMatchWithoutCase() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("a.ini"));
        WriteBytes(path, "[Message]\r\ntitle=x\r\n");
        // The section written in other letters replaces the stored one, keeping its header.
        QCOMPARE(Module1::WriteIniSection(Section("MESSAGE", {"title"}, {"y"}), path),
                 IniWriteResult::Ok);
        QCOMPARE(ReadBytes(path), QByteArray("[Message]\r\ntitle=y\r\n"));
    }

    void loadKeepsTargetWhenFileHasNoSections_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        // This row and the next carry the same empty content; only the create flag tells a file
        // that is absent from one that is there with nothing in it.
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("no section headers") << QByteArray("a=1\r\nb=2\r\n") << true;
        // The explicit length 6 is needed because the data begins with a NUL. Without it
        // QByteArray would stop at that byte and the row would just repeat the empty file.
        QTest::newRow("binary junk") << QByteArray("\x00\xff\x81\n\x9f\x00", 6) << true;
    }
    void loadKeepsTargetWhenFileHasNoSections() {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        if (create) {
            WriteBytes(path, content);
        }
        // The target is filled beforehand so that "nothing loaded" can be told from "cleared". A
        // return of 0 has to leave the caller's sections in place, so a caller can keep its
        // defaults when the file has none to offer.
        Module1::SectionArray target{Section("kept", {"k"}, {"v"})};
        QCOMPARE(Module1::LoadIniFile(target, path), 0);
        QCOMPARE(target.size(), std::size_t{1});
        QCOMPARE(target[0].name, QStringLiteral("kept"));
    }

    void loadReplacesTargetInFileOrder() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        WriteBytes(path, kThreeSections);
        // Seven blank sections go in and three must come out. Appending would give 10, and
        // overwriting only the front would leave 7.
        Module1::SectionArray target(7);
        QCOMPARE(Module1::LoadIniFile(target, path), 3);
        QCOMPARE(target.size(), std::size_t{3});
        QCOMPARE(target[1].name, QStringLiteral("ふたつ"));
        QCOMPARE(target[1].values, (QStringList{"たしざん", "2"}));
    }

    // Sections in a row often repeat the keys and values of the one before; each still reads as
    // exactly its own lines.
    void sectionsAlikeReadAsTheirOwn_data() {
        QTest::addColumn<QByteArray>("content");
        // One string per section in the form that describe builds below: the name, a colon, then "
        // key=value" for each entry. An empty section is just "b:".
        QTest::addColumn<QStringList>("records");
        QTest::newRow("one value differs")
            << QByteArray("[a]\r\nx=1\r\ny=2\r\n[b]\r\nx=1\r\ny=3\r\n")
            << QStringList{"a: x=1 y=2", "b: x=1 y=3"};
        QTest::newRow("shorter, then longer")
            << QByteArray("[a]\r\nx=1\r\ny=2\r\n[b]\r\nx=1\r\n[c]\r\nx=1\r\ny=2\r\nz=3\r\n")
            << QStringList{"a: x=1 y=2", "b: x=1", "c: x=1 y=2 z=3"};
        // The C++ literals hide one level of escaping. In the file the value is p, backslash, n, q
        // and reads as p, line feed, q; the two backslashes after w= read as one.
        QTest::newRow("same bytes, escaped")
            << QByteArray("[a]\r\nv=p\\nq\r\n[b]\r\nv=p\\nq\r\nw=\\\\\r\n")
            << QStringList{"a: v=p\nq", "b: v=p\nq w=\\"};
        QTest::newRow("bare key, empty value, value")
            << QByteArray("[a]\r\nk\r\n[b]\r\nk=\r\n[c]\r\nk=v\r\n[d]\r\nk\r\n")
            << QStringList{"a: k=", "b: k=", "c: k=v", "d: k="};
        QTest::newRow("empty section between") << QByteArray("[a]\r\nx=1\r\n[b]\r\n[c]\r\nx=1\r\n")
                                               << QStringList{"a: x=1", "b:", "c: x=1"};
        // The third section keeps its own spelling "A" but gets the entries of the first [a],
        // because a lookup by name ignores case and stops at the first match. x=3 is not
        // reachable, yet the header still counts, so the load returns 3.
        QTest::newRow("a later header of a name reads as the first")
            << QByteArray("[a]\r\nx=1\r\n[b]\r\nx=2\r\n[A]\r\nx=3\r\n")
            << QStringList{"a: x=1", "b: x=2", "A: x=1"};
        QTest::newRow("kana values alike")
            << Cp932(QStringLiteral("[a]\r\nt=かず\r\n[b]\r\nt=かず\r\n[c]\r\nt=かずい\r\n"))
            << QStringList{"a: t=かず", "b: t=かず", "c: t=かずい"};
    }
    void sectionsAlikeReadAsTheirOwn() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, records);
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        WriteBytes(path, content);
        Module1::SectionArray sections;
        QCOMPARE(Module1::LoadIniFile(sections, path), records.size());
        const auto describe = [](const IniSection& s) {
            QString text = s.name + QLatin1Char(':');
            for (qsizetype i = 0; i < s.keys.size(); ++i) {
                text += QLatin1Char(' ') + s.keys[i] + QLatin1Char('=') + s.values[i];
            }
            return text;
        };
        QStringList described;
        for (const IniSection& s : sections) {
            // Checked before describe runs, which walks the keys and indexes the values with the
            // same i; a shorter value list would be read past its end.
            QCOMPARE(s.count, s.keys.size());
            QCOMPARE(s.values.size(), s.keys.size());
            described.append(describe(s));
        }
        QCOMPARE(described, records);
        // A change to one record, as an editor makes it, leaves the others as they were read.
        const Module1::SectionArray before = sections;
        // Qt strings and lists share their data until one copy is changed, so sections with like
        // entries may rest on the same storage. Changing the first section must detach it and
        // leave the later ones alone. Index 0 exists because the first section in all rows has an
        // entry.
        sections[0].keys[0] += QLatin1Char('!');
        sections[0].values[0] += QLatin1Char('!');
        for (std::size_t i = 1; i < sections.size(); ++i) {
            QCOMPARE(describe(sections[i]), describe(before[i]));
        }
    }

    void invalidBytesDecodeToReplacementAndNeverCrash() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        // 0x81 opens a two-byte character in code page 932, but here the line ends before a valid
        // second byte. The load must still find both sections.
        WriteBytes(path, QByteArray("[s]\r\nt=a\x81\r\n[u]\r\nv=\xa0\xfd\r\n"));
        Module1::SectionArray target;
        QCOMPARE(Module1::LoadIniFile(target, path), 2);
        // Only the start of the value and the presence of U+FFFD are checked, so the test does not
        // fix how many replacement characters a broken sequence yields.
        QVERIFY(target[0].values[0].startsWith(QLatin1Char('a')));
        QVERIFY(target[0].values[0].contains(QChar(0xFFFD)));
    }

    // The three writes build on each other: [four] added by the first is still expected at the end
    // after the second, and the third runs on the result of both.
    void writeAddsMissingSectionAtEndThenReplacesInPlace() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        WriteBytes(path, kThreeSections);
        QCOMPARE(Module1::WriteIniSection(Section("four", {"a"}, {"1"}), path), IniWriteResult::Ok);
        QCOMPARE(ReadBytes(path), kThreeSections + "[four]\r\na=1\r\n");
        // The middle section, matched without case, is replaced where it stands.
        QCOMPARE(
            Module1::WriteIniSection(Section("ふたつ", {"たいとる", "y"}, {"ひきざん", "9"}), path),
            IniWriteResult::Ok);
        QCOMPARE(ReadBytes(path),
                 Cp932(QStringLiteral("[one]\r\nk=1\r\n[ふたつ]\r\nたいとる=ひきざん\r\ny=9\r\n"
                                      "[three]\r\nz=3\r\n[four]\r\na=1\r\n")));
        // Writing back a bare entry turns it into key=.
        QCOMPARE(Module1::WriteIniSection(Section("ONE", {"abc"}, {""}), path), IniWriteResult::Ok);
        // The two bytes after the bracket are the first kana of the next section's name. Seeing
        // them right after "abc=" shows that the old k=1 is gone and that no blank line or
        // leftover was put between the sections.
        QVERIFY(ReadBytes(path).startsWith("[one]\r\nabc=\r\n[\x82\xd3"));
    }

    // The writer has to carry the other sections over as raw bytes. Decoding and encoding the
    // whole file again would lose the lone 0x81, and rebuilding its lines would turn the bare LF
    // ends of [a] into CR LF. Within [b] both old entries go, while the blank line after them
    // stays.
    void writeKeepsOtherSectionsByteForByte() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        // Other sections keep their own line ends, comments, blanks and even invalid bytes.
        const QByteArray before(
            "[a]\nx=1\n; note\n\n[b]\r\nold=1\r\nold=2\r\n\r\n[c]\r\nj=\x81\r\n");
        WriteBytes(path, before);
        QCOMPARE(Module1::WriteIniSection(Section("b", {"new"}, {"3"}), path), IniWriteResult::Ok);
        QCOMPARE(ReadBytes(path),
                 QByteArray("[a]\nx=1\n; note\n\n[b]\r\nnew=3\r\n\r\n[c]\r\nj=\x81\r\n"));
    }

    // A missing file counts as an empty one when writing: the result is just the new section, with
    // no blank line before it. The folder listing then shows the finished file as its only entry.
    void writeCreatesMissingFile() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("new.ini"));
        QCOMPARE(Module1::WriteIniSection(Section("s", {"k"}, {"かず"}), path), IniWriteResult::Ok);
        QCOMPARE(ReadBytes(path), Cp932(QStringLiteral("[s]\r\nk=かず\r\n")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("new.ini")});
    }

    // The rows pin down where a section's own text ends: at its last entry. Blank and comment
    // lines after that belong to what follows and stay; a comment with another entry below it is
    // replaced along with the entries.
    void replacedSectionKeepsTheHeadingAboveTheNextHeader_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("comment above the next header")
            << QByteArray("[set1]\r\nt=a\r\n; ---- 2 ----\r\n[set2]\r\nt=b\r\n")
            << QByteArray("[set1]\r\nt=new\r\n; ---- 2 ----\r\n[set2]\r\nt=b\r\n");
        QTest::newRow("blank and comment lines")
            << QByteArray("[set1]\r\nt=a\r\nu=b\r\n\r\n;memo\r\n\r\n[set2]\r\n")
            << QByteArray("[set1]\r\nt=new\r\n\r\n;memo\r\n\r\n[set2]\r\n");
        // ";old note" stands above u=b, so it lies inside the replaced range and goes. ";next"
        // comes after the last entry and is kept as the heading of [set2].
        QTest::newRow("comment between entries is the section's own")
            << QByteArray("[set1]\r\nt=a\r\n;old note\r\nu=b\r\n;next\r\n[set2]\r\n")
            << QByteArray("[set1]\r\nt=new\r\n;next\r\n[set2]\r\n");
        // The closing comment has no line end, and the expected file has none either: the kept
        // tail must not gain a CR LF.
        QTest::newRow("last section keeps its closing comment")
            << QByteArray("[set0]\r\n[set1]\r\nt=a\r\n; end")
            << QByteArray("[set0]\r\n[set1]\r\nt=new\r\n; end");
    }
    void replacedSectionKeepsTheHeadingAboveTheNextHeader() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        WriteBytes(path, before);
        QCOMPARE(Module1::WriteIniSection(Section("set1", {"t"}, {"new"}), path),
                 IniWriteResult::Ok);
        QCOMPARE(ReadBytes(path), after);
    }

    // Two good sections stand before the bad one on purpose. If sections were saved one at a time,
    // the first two would already be in the file when the third fails; the unchanged bytes show
    // that nothing is stored until all of them can be encoded.
    void severalSectionsAreWrittenWhollyOrNotAtAll() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        WriteBytes(path, kThreeSections);
        std::vector<IniSection> sections{Section("one", {"k"}, {"new"}),
                                         Section("ふたつ", {"x"}, {"new"}),
                                         Section("three", {"z"}, {QStringLiteral("한")})};
        // Starts at a value that cannot be an index, so the check below proves that the writer set
        // it. It reports the zero-based position in the vector: 2 for the third section.
        int failed = -2;
        QCOMPARE(Module1::WriteIniSections(sections, path, &failed), IniWriteResult::Unencodable);
        QCOMPARE(failed, 2);
        QCOMPARE(ReadBytes(path), kThreeSections);
        sections[2].values[0] = QStringLiteral("new");
        // The second call mixes both cases in one save: three sections are replaced where they
        // stand and the fourth, absent from the file, is added at the end.
        sections.push_back(Section("four", {"w"}, {"4"}));
        QCOMPARE(Module1::WriteIniSections(sections, path), IniWriteResult::Ok);
        QCOMPARE(ReadBytes(path), Cp932(QStringLiteral("[one]\r\nk=new\r\n[ふたつ]\r\nx=new\r\n"
                                                       "[three]\r\nz=new\r\n[four]\r\nw=4\r\n")));
    }

    // Opening a FIFO for reading normally waits until some process opens it for writing, and none
    // does here. A plain open would therefore show up as a test that hangs rather than as a failed
    // comparison.
    void fifoInPlaceOfTheFileNeverBlocks() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("tashizan.ini"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        Module1::SectionArray target(1);
        QCOMPARE(Module1::LoadIniFile(target, path), 0);
        QCOMPARE(target.size(), std::size_t{1});
        QCOMPARE(LoadedSection(QStringLiteral("set1"), path).count, 0);
        QCOMPARE(Module1::WriteIniSection(Section("set1", {"t"}, {"x"}), path),
                 IniWriteResult::IoError);
        // The FIFO must still be there: a save that renames a new file over the path would have
        // turned it into a regular file.
        QVERIFY(QFileInfo(path).isFile() == false);
        // QDir::System is needed because Qt lists a FIFO as a system entry, not as a file. With
        // hidden files included as well, a size of 1 means that no temporary file stayed beside
        // it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::System | QDir::Files | QDir::Hidden).size(), 1);
    }

    void saveKeepsModeOwnerAndGroup() {
        // Only root can hand a file to an arbitrary owner, so the test is skipped for other users
        // instead of failing in its own preparation.
        if (geteuid() != 0) {
            QSKIP("giving a file to another owner needs root");
        }
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("x.ini"));
        WriteBytes(path, kThreeSections);
        const QByteArray name = QFile::encodeName(path);
        QCOMPARE(chown(name.constData(), 65534, 65534), 0);
        // Sets the mode explicitly because the one given at creation depends on the process's
        // umask. Together with the foreign owner it differs from what a new file made by root
        // would normally get, so a save that swaps in a fresh file must copy all three over.
        QCOMPARE(chmod(name.constData(), 0664), 0);
        QCOMPARE(Module1::WriteIniSection(Section("one", {"k"}, {"2"}), path), IniWriteResult::Ok);
        struct stat st {};
        QCOMPARE(stat(name.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t{65534});
        QCOMPARE(st.st_gid, gid_t{65534});
        // st_mode also holds the file type; the mask leaves the permission bits and the set-id and
        // sticky bits.
        QCOMPARE(st.st_mode & 07777, mode_t{0664});
    }

    // The file itself may be written by anyone, but its folder takes no new entries. The writer
    // must report that as FolderNotWritable, not as the general IoError, and leave the file as it
    // was.
    void folderThatCannotTakeANewFileIsNamedAsTheCause() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString folder = dir.file(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/x.ini");
        WriteBytes(path, kThreeSections);
        const QByteArray folderName = QFile::encodeName(folder);
        const QByteArray fileName = QFile::encodeName(path);
        // Root passes every permission, so the writer runs as an unprivileged user then.
        const bool root = geteuid() == 0;
        // The child may run as another user, who needs search permission on the outer directory to
        // reach the folder at all. Without it the write would fail for a different reason than the
        // one tested.
        QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        if (root) {
            QCOMPARE(chown(fileName.constData(), 65534, 65534), 0);
        }
        QCOMPARE(chmod(fileName.constData(), 0666), 0);
        QCOMPARE(chmod(folderName.constData(), 0555), 0);
        // The change of user happens in a child because a root process that gives up its user id
        // this way cannot take it back, and the remaining tests would then run without root.
        const pid_t pid = fork();
        if (pid == 0) {
            // The group has to change first: once setuid has dropped root, the process may no
            // longer switch to that group. Exit code 100 reports that the switch failed.
            if (root && (setgid(65534) != 0 || setuid(65534) != 0)) {
                _exit(100);
            }
            // The result travels to the parent as the exit code. _exit skips the exit handlers and
            // buffered output inherited from the parent, which would otherwise run or be printed
            // twice.
            _exit(int(Module1::WriteIniSection(Section("one", {"k"}, {"2"}), path)));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Write permission is given back before the checks, since a failing one returns from the
        // function and would leave a folder whose contents cannot be removed.
        chmod(folderName.constData(), 0755);
        // A child ended by a signal has no exit code, so this must hold before WEXITSTATUS means
        // anything.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), int(IniWriteResult::FolderNotWritable));
        QCOMPARE(ReadBytes(path), kThreeSections);
    }

    // These lines may grow when written back. A bare "abcdefgh" takes 8 bytes but returns as
    // "abcdefgh=", 9 bytes. A section that just filled the buffer on reading could then seem too
    // long to save, although the user changed nothing.
    void sectionReadWholeIsWrittenBackWhole_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("single backslashes") << QByteArray("k=a\\b\\c\\d");
        QTest::newRow("entries without equals sign") << QByteArray("abcdefgh");
        QTest::newRow("lone carriage return") << QByteArray("k=a\rb");
    }
    void sectionReadWholeIsWrittenBackWhole() {
        QFETCH(QByteArray, line);
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("big.ini"));
        QByteArray content("[big]\r\n");
        // Enough lines to overfill the 30000-byte buffer, counting one NUL per line, plus ten
        // more. For "abcdefgh" that is 30000 / 9 + 10 = 3343 lines, so the section read back is as
        // large as the reader can return.
        for (int i = 0; i < 30000 / (line.size() + 1) + 10; ++i) {
            content += line + "\r\n";
        }
        WriteBytes(path, content);
        const IniSection read = LoadedSection(QStringLiteral("big"), path);
        QVERIFY(read.count > 1000);
        QVERIFY(Module1::FitsSectionBuffer(read));
        const QString copy = dir.file(QStringLiteral("copy.ini"));
        QCOMPARE(Module1::WriteIniSection(read, copy), IniWriteResult::Ok);
        // Compares the number of entries: the longer lines in the copy must not push the last ones
        // out of the buffer when it is read again.
        QCOMPARE(LoadedSection(QStringLiteral("big"), copy).count, read.count);
    }

    // kind selects the change made in writeRefusals, so the numbers here and the branches there
    // have to stay in step. The results are stored as int, which QTest can keep in a column
    // without registering the enum.
    void writeRefusals_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        QTest::newRow("keys and values differ") << 0 << int(IniWriteResult::BoundsMismatch);
        QTest::newRow("character code page 932 lacks") << 1 << int(IniWriteResult::Unencodable);
        QTest::newRow("read-only file") << 2 << int(IniWriteResult::IoError);
        QTest::newRow("folder missing") << 3 << int(IniWriteResult::IoError);
        QTest::newRow("would not read back whole") << 4 << int(IniWriteResult::TooLong);
    }
    void writeRefusals() {
        QFETCH(int, kind);
        QFETCH(int, expected);
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        QString path = dir.file(QStringLiteral("x.ini"));
        WriteBytes(path, kThreeSections);
        IniSection s = Section("one", {"k"}, {"2"});
        if (kind == 0) {
            // Leaves one key against two values while count stays 1, so the writer has to compare
            // the lists themselves.
            s.values.append(QStringLiteral("extra"));
        } else if (kind == 1) {
            s.values[0] = QStringLiteral("한국어"); // Hangul has no code page 932 form
        } else if (kind == 2) {
            // There is no skip for root here, so IoError is expected even from a process that the
            // permission bits would not stop.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        } else if (kind == 3) {
            path = dir.file(QStringLiteral("no/such/folder/x.ini"));
        } else {
            // Each あ takes two bytes in code page 932, so the value alone fills 30000 bytes before
            // "k=" and the closing NULs are added.
            s.values[0] = QString(15000, QChar(u'あ')); // 30000 bytes with its key: past the buffer
            QVERIFY(!Module1::FitsSectionBuffer(s));
        }
        QCOMPARE(int(Module1::WriteIniSection(s, path)), expected);
        // Names x.ini again instead of using path, which the missing-folder case has pointed
        // elsewhere. The original must be unchanged in all five cases.
        QCOMPARE(ReadBytes(dir.file(QStringLiteral("x.ini"))), kThreeSections);
        QFile::setPermissions(dir.file(QStringLiteral("x.ini")),
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    // An entry must fit on one line, so line breaks are stored as an escape. CR LF and a lone CR
    // both come back as LF, which is why readBack is a column of its own.
    void lineBreaksInValuesReadBackWhole_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("LF") << QStringLiteral("いち\nに") << QStringLiteral("いち\nに");
        QTest::newRow("CR LF becomes LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone CR becomes LF") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
        QTest::newRow("empty lines kept") << QStringLiteral("\n\na\n") << QStringLiteral("\n\na\n");
        QTest::newRow("backslash n stays literal")
            << QStringLiteral("C:\\new\\") << QStringLiteral("C:\\new\\");
        // 表, ソ and 能 all end in the byte 0x5C in code page 932. Undoing the escapes byte by byte
        // would take those for backslashes and spoil the characters; the real line feed between
        // them must still be restored.
        QTest::newRow("kanji whose second byte is a backslash")
            << QStringLiteral("表示\nソフト能力") << QStringLiteral("表示\nソフト能力");
    }
    void lineBreaksInValuesReadBackWhole() {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("msg.ini"));
        QCOMPARE(Module1::WriteIniSection(Section("m", {"title", "body"}, {"t", value}), path),
                 IniWriteResult::Ok);
        // Still one line per entry in the file.
        QCOMPARE(ReadBytes(path).count("\r\n"), 3);
        QCOMPARE(LoadedSection(QStringLiteral("m"), path).values, (QStringList{"t", readBack}));
    }

    void secondByteBackslashIsWrittenAsItIs() {
        // 表 is 0x95 0x5C in code page 932: only a real backslash is doubled in the file.
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("msg.ini"));
        QCOMPARE(Module1::WriteIniSection(Section("m", {"body"}, {QStringLiteral("表\\")}), path),
                 IniWriteResult::Ok);
        // Three 0x5C bytes stand in a row: the first is the second half of 表, the other two are
        // the one real backslash, doubled.
        QCOMPARE(ReadBytes(path), QByteArray("[m]\r\nbody=\x95\x5C\\\\\r\n"));
    }

    void sectionLongerThanBufferIsCutAtWholeLines() {
        TestSupport::TestAppDir dir(TestSupport::TestAppDir::Contents::Empty);
        const QString path = dir.file(QStringLiteral("big.ini"));
        // 1000 lines of 39 bytes: each takes 40 bytes of the 30000-byte buffer with its NUL.
        QByteArray content("[big]\r\n");
        for (int i = 0; i < 1000; ++i) {
            content += QByteArray("k") + QByteArray::number(i).rightJustified(4, '0') + "=" +
                       QByteArray(33, 'v') + "\r\n";
        }
        WriteBytes(path, content);
        const IniSection s = LoadedSection(QStringLiteral("big"), path);
        QCOMPARE(s.count, 749); // 749 * 40 + 1 <= 30000 < 750 * 40 + 1
        QCOMPARE(s.keys.last(), QStringLiteral("k0748"));
        QCOMPARE(s.values.last(), QString(33, QLatin1Char('v')));
    }

    // Input methods may produce different Unicode characters for the same sign. The wave dash and
    // the fullwidth tilde both encode to 81 60, so the mapping is not one to one and decoding
    // cannot tell which of them was typed.
    void cp932MapsInputMethodForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wave dash") << QStringLiteral("\u301C") << QByteArray("\x81\x60");
        QTest::newRow("fullwidth tilde") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
        QTest::newRow("minus sign") << QStringLiteral("\u2212") << QByteArray("\x81\x7C");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000") << QByteArray("\x81\x40");
        QTest::newRow("kana and kanji") << QStringLiteral("か数") << QByteArray("\x82\xa9\x90\x94");
    }
    void cp932MapsInputMethodForms() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Module1::EncodeCp932(text).value_or("<none>"), bytes);
    }
};

QTEST_MAIN(IniFileTest)
#include "test_ini_file.moc"
