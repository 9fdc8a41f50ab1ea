#include "settings/class_list.h"

#include "files/cp932.h"

#include <QSet>
#include <optional>

namespace Module1 {

namespace {

// A whole number in ASCII or full-width digits, leading zeros allowed; nullopt for anything
// else or a number out of range.
std::optional<int> AttendanceNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 3) {
        return std::nullopt;
    }
    int number = 0;
    for (const QChar c : trimmed) {
        const bool ascii = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool fullWidth = c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19;
        if (!ascii && !fullWidth) {
            return std::nullopt;
        }
        number = number * 10 + c.digitValue();
    }
    if (number < kMinAttendanceNumber || number > kMaxAttendanceNumber) {
        return std::nullopt;
    }
    return number;
}

// Characters, not UTF-16 units: a character outside the basic plane counts once.
int CharacterCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) {
            ++count;
        }
    }
    return count;
}

bool IsBlank(const ClassListEntry& entry) {
    return entry.number.trimmed().isEmpty() && entry.name.trimmed().isEmpty();
}

const IniSection* ListSection(const SectionArray& sections) {
    for (const IniSection& s : sections) {
        if (s.name.compare(kClassListSection, Qt::CaseInsensitive) == 0) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace

std::vector<ClassListEntry> ClassListEntriesOf(const SectionArray& sections) {
    std::vector<ClassListEntry> entries;
    if (const IniSection* list = ListSection(sections)) {
        for (qsizetype i = 0; i < list->keys.size() && i < list->values.size(); ++i) {
            entries.push_back({list->keys[i], list->values[i]});
        }
    }
    return entries;
}

std::vector<ClassListEntry> LoadClassListEntries(const QString& folder) {
    SectionArray sections;
    LoadIniFile(sections, folder + kClassListFile);
    return ClassListEntriesOf(sections);
}

void PutClassListSection(SectionArray& sections, const IniSection& list) {
    for (IniSection& s : sections) {
        if (s.name.compare(kClassListSection, Qt::CaseInsensitive) == 0) {
            s = list;
            return;
        }
    }
    sections.push_back(list);
}

std::vector<ClassMember> LoadClassList(const QString& folder) {
    std::vector<ClassMember> list;
    QSet<int> numbers;
    for (const ClassListEntry& entry : LoadClassListEntries(folder)) {
        const std::optional<int> number = AttendanceNumber(entry.number);
        const QString name = entry.name.trimmed();
        if (!number || name.isEmpty() || numbers.contains(*number)) {
            continue;
        }
        numbers.insert(*number);
        list.push_back({*number, name});
        if (static_cast<int>(list.size()) == kMaxClassSize) {
            break;
        }
    }
    return list;
}

QString ChildRecordFileName(int number) {
    return kChildRecordFolder + QLatin1Char('/') +
           QStringLiteral("%1.txt").arg(number, 2, 10, QLatin1Char('0'));
}

const ClassMember* FindChild(const std::vector<ClassMember>& list, int number) {
    for (const ClassMember& child : list) {
        if (number != 0 && child.number == number) {
            return &child;
        }
    }
    return nullptr;
}

void KeepChosenChildIn(const std::vector<ClassMember>& list) {
    if (FindChild(list, ChosenChild) == nullptr) {
        ChosenChild = 0;
    }
}

QString ChildCaption(const ClassMember& child) {
    return QString::number(child.number) + QStringLiteral("ばん　") + child.name +
           QStringLiteral("さん");
}

namespace {
ClassListCheck Problem(ClassListProblem problem, int line, int earlierLine = 0,
                       QString character = {}) {
    return {problem, line, earlierLine, std::move(character)};
}
} // namespace

ClassListCheck CheckClassList(const std::vector<ClassListEntry>& entries) {
    QHash<int, int> lineOfNumber;
    QHash<QString, int> lineOfName;
    int children = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ClassListEntry& entry = entries[i];
        const int line = static_cast<int>(i) + 1;
        if (IsBlank(entry)) {
            continue;
        }
        const QString numberText = entry.number.trimmed();
        const QString name = entry.name.trimmed();
        if (numberText.isEmpty()) {
            return Problem(ClassListProblem::NoNumber, line);
        }
        const std::optional<int> number = AttendanceNumber(numberText);
        if (!number) {
            return Problem(ClassListProblem::BadNumber, line);
        }
        if (lineOfNumber.contains(*number)) {
            return Problem(ClassListProblem::SameNumber, line, lineOfNumber.value(*number));
        }
        if (name.isEmpty()) {
            return Problem(ClassListProblem::NoName, line);
        }
        if (auto character = FirstCharacterNotInCp932(name)) {
            return Problem(ClassListProblem::Unstorable, line, 0, *character);
        }
        if (CharacterCount(name) > kMaxNameLength) {
            return Problem(ClassListProblem::NameTooLong, line);
        }
        if (lineOfName.contains(name)) {
            return Problem(ClassListProblem::SameName, line, lineOfName.value(name));
        }
        if (++children > kMaxClassSize) {
            return Problem(ClassListProblem::TooManyChildren, line);
        }
        lineOfNumber.insert(*number, line);
        lineOfName.insert(name, line);
    }
    return {};
}

IniSection ClassListSection(const std::vector<ClassListEntry>& entries) {
    IniSection section;
    section.name = kClassListSection;
    for (const ClassListEntry& entry : entries) {
        if (IsBlank(entry)) {
            continue;
        }
        const std::optional<int> number = AttendanceNumber(entry.number);
        section.keys.append(number ? QString::number(*number) : entry.number.trimmed());
        section.values.append(entry.name.trimmed());
    }
    section.count = static_cast<std::int32_t>(section.keys.size());
    return section;
}

void ResetClassState() {
    ChosenChild = 0;
}

} // namespace Module1
