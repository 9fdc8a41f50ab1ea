// The class list meibo.ini: what the program reads from it, what the editor's check refuses and
// how a list is written back, byte for byte.

#include "settings/class_list.h"
#include "settings/ini_file.h"
#include "support/test_support.h"

#include <QFile>
#include <QTest>

using Module1::ClassListEntry;
using Module1::ClassListProblem;

Q_DECLARE_METATYPE(ClassListProblem)

namespace {

std::vector<ClassListEntry> Entries(const QStringList& lines) {
    std::vector<ClassListEntry> entries;
    for (const QString& line : lines) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        entries.push_back({line.left(bar), line.mid(bar + 1)});
    }
    return entries;
}

QString Listed(const std::vector<Module1::ClassMember>& list) {
    QStringList out;
    for (const Module1::ClassMember& child : list) {
        out << QString::number(child.number) + QLatin1Char('=') + child.name;
    }
    return out.join(QLatin1Char(','));
}

} // namespace

class ClassListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { dir_ = std::make_unique<TestSupport::TestAppDir>(); }
    void cleanup() { dir_.reset(); }

    void missingOrEmptyListHasNobody_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("section without entries") << TestSupport::Cp932("[名簿]\r\n") << true;
        QTest::newRow("another section only")
            << TestSupport::Cp932("[ほか]\r\n1=だれか\r\n") << true;
        QTest::newRow("only spoilt entries")
            << TestSupport::Cp932("[名簿]\r\n0=ぜろ\r\nabc=だれ\r\n5=\r\n") << true;
    }
    void missingOrEmptyListHasNobody() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        if (exists) {
            TestSupport::WriteBytes(dir_->file(Module1::kClassListFile), bytes);
        }
        QVERIFY(Module1::LoadClassList(dir_->path()).empty());
    }

    // A list mended by hand: spoilt entries are left out of the program's list, and kept for
    // the editor to show.
    void handEditedListReadsWhatCanBeUsed() {
        QFile::copy(TestSupport::Fixture(QStringLiteral("meibo_hand_edited.ini")),
                    dir_->file(Module1::kClassListFile));
        QCOMPARE(
            Listed(Module1::LoadClassList(dir_->path())),
            QStringLiteral("1=あおき　はると,3=いとう　ゆい,5=うえだ　そうた,7=えんどう　めい"));
        const auto entries = Module1::LoadClassListEntries(dir_->path());
        QCOMPARE(entries.size(), std::size_t{8});
        QCOMPARE(entries[2].number, QStringLiteral("x"));
        QCOMPARE(entries[5].number, QStringLiteral("100"));
    }

    // A hand-written list's names are read by the editor's rules: control characters dropped
    // (a TAB is a blank), cut to the longest name, and every line left out counted.
    void namesAreCheckedWhenRead_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<int>("cut");
        QTest::newRow("an escape and a bell")
            << QByteArray("\x1b[31m\x07\x82\xa0") << "[31mあ" << 0;
        QTest::newRow("a NUL") << QByteArray("\x82\xa0\0\x82\xa2", 5) << "あい" << 0;
        QTest::newRow("a TAB between family and given name")
            << TestSupport::Cp932(QStringLiteral("あおき\tはると")) << "あおき　はると" << 0;
        QTest::newRow("DEL and a C1 control") << QByteArray("\x7f\x82\xa2") << "い" << 0;
        QTest::newRow("5000 characters") << TestSupport::Cp932(QString(5000, u'か'))
                                         << QString(Module1::kMaxNameLength, u'か') << 1;
        QTest::newRow("only control characters") << QByteArray("\x01\x02") << "" << 0;
        QTest::newRow("cut just after a blank")
            << TestSupport::Cp932(QStringLiteral("うえだ　そうたか; 7 = えんどう"))
            << "うえだ　そうたか;" << 1;
    }
    void namesAreCheckedWhenRead() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, listed);
        QFETCH(int, cut);
        const QByteArray file = TestSupport::Cp932(QStringLiteral("[名簿]\r\n1=")) + entry +
                                TestSupport::Cp932(QStringLiteral("\r\n2=ふたり\r\nx=だれ\r\n"));
        TestSupport::WriteBytes(dir_->file(Module1::kClassListFile), file);
        const Module1::ClassListRead read = Module1::ReadClassList(dir_->path());
        QCOMPARE(Listed(read.members),
                 (listed.isEmpty() ? QString() : QStringLiteral("1=") + listed + u',') +
                     QStringLiteral("2=ふたり"));
        QCOMPARE(read.cutNames, cut);
        // The bad number, and a name of nothing but control characters.
        QCOMPARE(read.refusedLines, listed.isEmpty() ? 2 : 1);
    }

    void listStopsAtTheClassSize() {
        QString text = QStringLiteral("[名簿]\r\n");
        for (int n = 1; n <= 50; ++n) {
            text += QStringLiteral("%1=こ%1\r\n").arg(n);
        }
        TestSupport::WriteBytes(dir_->file(Module1::kClassListFile), TestSupport::Cp932(text));
        const auto list = Module1::LoadClassList(dir_->path());
        QCOMPARE(static_cast<int>(list.size()), Module1::kMaxClassSize);
        QCOMPARE(list.back().number, 45);
    }

    void childRecordIsNamedByNumber_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file");
        QTest::newRow("one digit") << 3 << "seiseki/03.txt";
        QTest::newRow("two digits") << 12 << "seiseki/12.txt";
        QTest::newRow("largest") << 99 << "seiseki/99.txt";
    }
    void childRecordIsNamedByNumber() {
        QFETCH(int, number);
        QFETCH(QString, file);
        QCOMPARE(Module1::ChildRecordFileName(number), file);
    }

    void checkRefusesTheFirstBadLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<ClassListProblem>("problem");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("earlier");
        QTest::newRow("good list") << QStringList{"1|あおき　はると", "2|いとう　ゆい"}
                                   << ClassListProblem::None << 0 << 0;
        QTest::newRow("blank line skipped, still counted")
            << QStringList{"1|あおき", " | 　", "2|いとう"} << ClassListProblem::None << 0 << 0;
        QTest::newRow("name without number")
            << QStringList{"1|あおき", "|いとう"} << ClassListProblem::NoNumber << 2 << 0;
        QTest::newRow("number of letters")
            << QStringList{"a|あおき"} << ClassListProblem::BadNumber << 1 << 0;
        QTest::newRow("zero") << QStringList{"0|あおき"} << ClassListProblem::BadNumber << 1 << 0;
        QTest::newRow("hundred") << QStringList{"100|あおき"} << ClassListProblem::BadNumber << 1
                                 << 0;
        QTest::newRow("fraction") << QStringList{"2.5|あおき"} << ClassListProblem::BadNumber << 1
                                  << 0;
        QTest::newRow("same number, leading zero")
            << QStringList{"3|あおき", "4|いとう", "03|うえだ"} << ClassListProblem::SameNumber << 3
            << 1;
        QTest::newRow("number without name")
            << QStringList{"1|あおき", "2|　"} << ClassListProblem::NoName << 2 << 0;
        QTest::newRow("same name, blanks around")
            << QStringList{"1|あおき", "2|いとう", "3| あおき　"} << ClassListProblem::SameName << 3
            << 1;
        QTest::newRow("eleven characters")
            << QStringList{"1|あいうえお　かきくけこ"} << ClassListProblem::NameTooLong << 1 << 0;
        QTest::newRow("ten characters pass")
            << QStringList{"1|あいうえ　かきくけこ"} << ClassListProblem::None << 0 << 0;
        QTest::newRow("character code page 932 lacks")
            << QStringList{"1|あおき", "2|😀ゆい"} << ClassListProblem::Unstorable << 2 << 0;
    }
    void checkRefusesTheFirstBadLine() {
        QFETCH(QStringList, lines);
        QFETCH(ClassListProblem, problem);
        QFETCH(int, line);
        QFETCH(int, earlier);
        const Module1::ClassListCheck check = Module1::CheckClassList(Entries(lines));
        QCOMPARE(check.problem, problem);
        QCOMPARE(check.line, line);
        QCOMPARE(check.earlierLine, earlier);
    }

    void namesAreKeptInTheFormsTheFileGivesBack_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain space") << "いとう さくら"
                                     << "いとう　さくら";
        QTest::newRow("run of blanks, tab among them") << " いとう \t　さくら "
                                                       << "いとう　さくら";
        QTest::newRow("wave dash") << "やまだ〜"
                                   << "やまだ～";
        QTest::newRow("minus sign and em dash") << "a−b—c"
                                                << "a－b―c";
        QTest::newRow("half-width kana stay") << "ｱｵｷ"
                                              << "ｱｵｷ";
        QTest::newRow("a character the code page lacks stays for the check") << "はな😀"
                                                                             << "はな😀";
    }
    void namesAreKeptInTheFormsTheFileGivesBack() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(Module1::StoredName(typed), kept);
        // What the box shows as it is typed is one for one, blanks kept where they are.
        QCOMPARE(Module1::StoredCharacters(typed).size(), typed.size());
        const auto section = Module1::ClassListSection(Entries({QStringLiteral("1|") + typed}));
        QCOMPARE(section.values.value(0), kept);
    }

    // Names that read the same are one name to the check, however they were typed.
    void sameNameHoweverTyped() {
        const auto check = Module1::CheckClassList(
            Entries({"1|いとう　さくら", "2|やまだ〜", "3|いとう  さくら", "4|やまだ～"}));
        QCOMPARE(check.problem, ClassListProblem::SameName);
        QCOMPARE(check.line, 3);
        const auto all = Module1::ClassListProblems(
            Entries({"1|いとう　さくら", "2|やまだ〜", "3|いとう  さくら", "4|やまだ～"}));
        QCOMPARE(all.size(), std::size_t{2});
        QCOMPARE(all[1].line, 4);
        QCOMPARE(all[1].earlierLine, 2);
    }

    void pastedListsReadAsTheyAreCopied_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries"); // "textLine:number|name"
        QTest::newRow("spreadsheet columns, heads left out")
            << "番号\t姓\t名\r\n3\tあおき\tはると\r\n4\tいとう\t\tゆい\r\n"
            << QStringList{"2:3|あおき　はると", "3:4|いとう　ゆい"};
        QTest::newRow("CSV with quotes, blank lines counted")
            << "\"1\",\"あおき はると\"\n\n２,いとう"
            << QStringList{"1:1|あおき　はると", "3:２|いとう"};
        QTest::newRow("text file: number, blank, name")
            << "5 うえだ　そうた\r6　えんどう" << QStringList{"1:5|うえだ　そうた", "2:6|えんどう"};
        QTest::newRow("a name alone, a number alone")
            << "あおき\n7" << QStringList{"1:|あおき", "2:7|"};
        QTest::newRow("heads only on the first line")
            << "1,あおき\nばんごう,なまえ" << QStringList{"1:1|あおき", "2:ばんごう|なまえ"};
    }
    void pastedListsReadAsTheyAreCopied() {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QStringList read;
        for (const Module1::PastedEntry& p : Module1::ParsePastedList(text)) {
            read << QStringLiteral("%1:%2|%3").arg(p.textLine).arg(p.entry.number, p.entry.name);
        }
        QCOMPARE(read, entries);
    }

    void unstorableNamesItsCharacter() {
        const auto check = Module1::CheckClassList(Entries({"1|たろう", "2|はな😀こ"}));
        QCOMPARE(check.character, QStringLiteral("😀"));
    }

    void moreThanAClassIsRefused() {
        QStringList lines;
        for (int n = 1; n <= 46; ++n) {
            lines << QStringLiteral("%1|こ%1").arg(n);
        }
        const auto check = Module1::CheckClassList(Entries(lines));
        QCOMPARE(check.problem, ClassListProblem::TooManyChildren);
        QCOMPARE(check.line, 46);
    }

    // Written through the settings files' own writer: code page 932, CR LF, the other sections
    // of the file kept where they were.
    void sectionIsWrittenInListOrder() {
        TestSupport::WriteBytes(dir_->file(Module1::kClassListFile),
                                TestSupport::Cp932("[名簿]\r\n1=まえ\r\n[ほか]\r\nx=y\r\n"));
        const Module1::IniSection section =
            Module1::ClassListSection(Entries({"03|あおき　はると", " | ", "１２| いとう　ゆい "}));
        QCOMPARE(Module1::WriteIniSection(section, dir_->file(Module1::kClassListFile)),
                 Module1::IniWriteResult::Ok);
        QCOMPARE(TestSupport::ReadBytes(dir_->file(Module1::kClassListFile)),
                 TestSupport::Cp932(
                     "[名簿]\r\n3=あおき　はると\r\n12=いとう　ゆい\r\n[ほか]\r\nx=y\r\n"));
        QCOMPARE(Listed(Module1::LoadClassList(dir_->path())),
                 QStringLiteral("3=あおき　はると,12=いとう　ゆい"));
    }

    // The chosen child is the list's row: its number and its name, however its spaces are
    // written. Renumbered, renamed or left out, they are forgotten.
    void chosenChildIsForgottenWhenNoLongerListed_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("as listed") << 5 << "いとう　ゆい" << true;
        QTest::newRow("other spaces") << 5 << " いとう  ゆい" << true;
        QTest::newRow("renamed") << 5 << "いとう　ゆいか" << false;
        QTest::newRow("renumbered") << 6 << "いとう　ゆい" << false;
        QTest::newRow("number given to another") << 3 << "いとう　ゆい" << false;
        QTest::newRow("nobody") << 0 << "" << false;
    }
    void chosenChildIsForgottenWhenNoLongerListed() {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(bool, kept);
        const std::vector<Module1::ClassMember> list{{3, QStringLiteral("あおき")},
                                                     {5, QStringLiteral("いとう　ゆい")}};
        Module1::ChosenChild = {number, name};
        QCOMPARE(Module1::KeepChosenChildIn(list), kept);
        QCOMPARE(Module1::ChosenChild.number, kept ? number : 0);
        QCOMPARE(Module1::FindChosenChild(list) == &list[1], kept);
    }

    // The idle time kept beside the list: a hand-made file without it has the default.
    void forgetMinutes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("minutes");
        QTest::newRow("no setting") << "[名簿]\r\n3=あおき\r\n" << 5;
        QTest::newRow("set") << "[名簿]\r\n3=あおき\r\n[設定]\r\nわすれるまで=12\r\n" << 12;
        QTest::newRow("never") << "[設定]\r\nわすれるまで=0\r\n" << 0;
        QTest::newRow("full-width") << "[設定]\r\nわすれるまで=１５\r\n" << 15;
        QTest::newRow("too long") << "[設定]\r\nわすれるまで=61\r\n" << 5;
        QTest::newRow("not a number") << "[設定]\r\nわすれるまで=すぐ\r\n" << 5;
    }
    void forgetMinutes() {
        QFETCH(QString, file);
        QFETCH(int, minutes);
        TestSupport::WriteBytes(dir_->file(Module1::kClassListFile), TestSupport::Cp932(file));
        QCOMPARE(Module1::LoadForgetMinutes(dir_->path()), minutes);
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_GUILESS_MAIN(ClassListTest)
#include "test_class_list.moc"
