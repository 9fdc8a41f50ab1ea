// Reads arbitrary bytes as the class list meibo.ini, as a hand-edited or another machine's file
// is read: the list holds at most a class of children, each number from 1 to 99 once and each
// with a name; the idle time is one the program allows. A list that passes the editor's check is
// saved as the editor saves it and read back as the same list, and passes the check again. The
// same bytes as a pasted list give entries in the order of their lines, each name as the list
// keeps it.

#include "files/cp932.h"
#include "fuzz/fuzz_check.h"
#include "settings/class_list.h"
#include "settings/ini_file.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void CheckList(const std::vector<Module1::ClassMember>& list) {
    FUZZ_CHECK(static_cast<int>(list.size()) <= Module1::kMaxClassSize);
    QSet<int> numbers;
    for (const Module1::ClassMember& child : list) {
        FUZZ_CHECK(child.number >= Module1::kMinAttendanceNumber &&
                   child.number <= Module1::kMaxAttendanceNumber);
        FUZZ_CHECK(!numbers.contains(child.number));
        numbers.insert(child.number);
        FUZZ_CHECK(!child.name.isEmpty() && child.name == child.name.trimmed());
    }
}

// Saved as the class list editor saves, its section replaced in a copy of the file, and read
// back.
void CheckSavedList(const QByteArray& file, const std::vector<Module1::ClassListEntry>& entries) {
    const Module1::IniSection section = Module1::ClassListSection(entries);
    static const QTemporaryDir saved;
    FUZZ_CHECK(saved.isValid());
    const QString folder = saved.path() + QLatin1Char('/');
    QFile copy(folder + Module1::kClassListFile);
    FUZZ_CHECK(copy.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               copy.write(file) == file.size());
    copy.close();
    if (Module1::WriteIniSections({&section, 1}, folder + Module1::kClassListFile) !=
        Module1::IniWriteResult::Ok) {
        return; // the file cannot take the list whole: the editor says so and keeps the old file
    }
    const std::vector<Module1::ClassListEntry> back = Module1::LoadClassListEntries(folder);
    FUZZ_CHECK(static_cast<qsizetype>(back.size()) == section.keys.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        FUZZ_CHECK(back[i].number == section.keys[at]);
        FUZZ_CHECK(back[i].name == section.values[at]);
    }
    FUZZ_CHECK(Module1::CheckClassList(back).problem == Module1::ClassListProblem::None);
    const std::vector<Module1::ClassMember> list = Module1::LoadClassList(folder);
    FUZZ_CHECK(list.size() == back.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        FUZZ_CHECK(QString::number(list[i].number) == back[i].number);
        FUZZ_CHECK(list[i].name == back[i].name);
    }
}

void CheckPasted(const QString& text) {
    int line = 0;
    for (const Module1::PastedEntry& pasted : Module1::ParsePastedList(text)) {
        FUZZ_CHECK(pasted.textLine > line);
        line = pasted.textLine;
        FUZZ_CHECK(pasted.entry.name == Module1::StoredName(pasted.entry.name));
        for (const QString& field : {pasted.entry.number, pasted.entry.name}) {
            FUZZ_CHECK(!field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    QFile file(folder + Module1::kClassListFile);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();

    CheckList(Module1::LoadClassList(folder));
    const int minutes = Module1::LoadForgetMinutes(folder);
    FUZZ_CHECK(minutes >= 0 && minutes <= Module1::kMaxForgetMinutes);

    const std::vector<Module1::ClassListEntry> entries = Module1::LoadClassListEntries(folder);
    if (!entries.empty() &&
        Module1::CheckClassList(entries).problem == Module1::ClassListProblem::None) {
        CheckSavedList(bytes, entries);
    }

    CheckPasted(Module1::DecodeCp932(bytes));
    CheckPasted(QString::fromUtf8(bytes));
    return 0;
}
