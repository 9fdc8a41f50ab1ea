#include "settings/class_list.h"

#include "files/cp932.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace Module1 {

namespace {

// A whole number in ASCII or full-width digits, leading zeros allowed, of at most `digits`
// characters; nullopt for anything else.
std::optional<int> DigitsValue(const QString& text, int digits) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > digits) {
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
    return number;
}

// nullopt also for a number out of range.
std::optional<int> AttendanceNumber(const QString& text) {
    const std::optional<int> number = DigitsValue(text, 3);
    if (!number || *number < kMinAttendanceNumber || *number > kMaxAttendanceNumber) {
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

// The first count characters, a pair of surrogates being one.
QString FirstCharacters(const QString& text, int count) {
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    }
    return text.left(end);
}

bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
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

namespace {
// A name as the list reads it: by the editor's rules (control characters dropped, blanks one
// ideographic space), cut to the longest name a list keeps.
QString ListedName(const QString& raw) {
    const QString name = StoredName(raw);
    if (CharacterCount(name) <= kMaxNameLength) {
        return name;
    }
    // A cut may end on a blank, which no name does.
    QString cut = FirstCharacters(name, kMaxNameLength);
    while (cut.endsWith(QChar(0x3000))) {
        cut.chop(1);
    }
    return cut;
}

// The entry's child, as the list reads it; number 0 for an entry left out.
std::vector<ClassMember> ChildOfEach(const std::vector<ClassListEntry>& entries) {
    std::vector<ClassMember> children(entries.size());
    QSet<int> numbers;
    int listed = 0;
    for (std::size_t i = 0; i < entries.size() && listed < kMaxClassSize; ++i) {
        const std::optional<int> number = AttendanceNumber(entries[i].number);
        const QString name = ListedName(entries[i].name);
        if (!number || name.isEmpty() || numbers.contains(*number)) {
            continue;
        }
        numbers.insert(*number);
        children[i] = {*number, name};
        ++listed;
    }
    return children;
}
} // namespace

std::vector<ClassListEntry> ClassListEntriesOf(const SectionArray& sections) {
    std::vector<ClassListEntry> entries;
    if (const IniSection* list = ListSection(sections)) {
        for (qsizetype i = 0; i < list->keys.size() && i < list->values.size(); ++i) {
            entries.push_back({list->keys[i], list->values[i], {}});
        }
    }
    const std::vector<ClassMember> children = ChildOfEach(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].origin = children[i];
    }
    return entries;
}

ClassMember ChildOfEntry(const ClassListEntry& entry) {
    const std::optional<int> number = AttendanceNumber(entry.number);
    return number ? ClassMember{*number, ListedName(entry.name)} : ClassMember{};
}

std::vector<ClassMember> ClassMembersOf(const std::vector<ClassListEntry>& entries) {
    std::vector<ClassMember> list;
    for (const ClassMember& child : ChildOfEach(entries)) {
        if (child.number != 0) {
            list.push_back(child);
        }
    }
    return list;
}

std::vector<ClassListEntry> LoadClassListEntries(const QString& folder) {
    SectionArray sections;
    LoadIniFile(sections, folder + kClassListFile);
    return ClassListEntriesOf(sections);
}

void PutClassListSection(SectionArray& sections, const IniSection& list) {
    for (IniSection& s : sections) {
        if (s.name.compare(list.name, Qt::CaseInsensitive) == 0) {
            s = list;
            return;
        }
    }
    sections.push_back(list);
}

std::vector<ClassMember> LoadClassList(const QString& folder) {
    return ClassMembersOf(LoadClassListEntries(folder));
}

ClassListRead ReadClassList(const QString& folder) {
    ClassListRead read;
    for (const ClassListEntry& entry : LoadClassListEntries(folder)) {
        if (IsBlank(entry)) {
            continue;
        }
        if (entry.origin.number == 0) {
            ++read.refusedLines;
            continue;
        }
        read.members.push_back(entry.origin);
        if (CharacterCount(StoredName(entry.name)) > kMaxNameLength) {
            ++read.cutNames;
        }
    }
    return read;
}

QString ChildRecordFileName(int number) {
    return kChildRecordFolder + QLatin1Char('/') + ChildRecordName(number);
}

QString ChildFileName(int number, const QString& ending) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + ending;
}

QString ChildRecordName(int number) {
    return ChildFileName(number, kChildRecordEnding);
}

namespace {
// Spaces of either width, and how many, make no other name.
QString NameKey(const QString& name) {
    return name.simplified().replace(QChar(0x3000), QLatin1Char(' ')).simplified();
}
} // namespace

bool SameChild(const ClassMember& a, const ClassMember& b) {
    return a.number == b.number && SameName(a.name, b.name);
}

bool SameName(const QString& a, const QString& b) {
    return NameKey(a) == NameKey(b);
}

const ClassMember* FindChild(const std::vector<ClassMember>& list, int number) {
    for (const ClassMember& child : list) {
        if (number != 0 && child.number == number) {
            return &child;
        }
    }
    return nullptr;
}

const ClassMember* FindChosenChild(const std::vector<ClassMember>& list) {
    const ClassMember* child = FindChild(list, ChosenChild.number);
    return child != nullptr && SameChild(*child, ChosenChild) ? child : nullptr;
}

bool KeepChosenChildIn(const std::vector<ClassMember>& list) {
    if (FindChosenChild(list) == nullptr) {
        ChosenChild = {};
    }
    return ChosenChild.number != 0;
}

std::optional<int> ForgetMinutesFromText(const QString& text) {
    const std::optional<int> minutes = DigitsValue(text, 2);
    if (!minutes || *minutes > kMaxForgetMinutes) {
        return std::nullopt;
    }
    return minutes;
}

int ForgetMinutesOf(const SectionArray& sections) {
    for (const IniSection& s : sections) {
        if (s.name.compare(kClassSettingsSection, Qt::CaseInsensitive) != 0) {
            continue;
        }
        for (qsizetype i = 0; i < s.keys.size() && i < s.values.size(); ++i) {
            if (s.keys[i].trimmed() == kForgetMinutesKey) {
                return ForgetMinutesFromText(s.values[i]).value_or(kDefaultForgetMinutes);
            }
        }
    }
    return kDefaultForgetMinutes;
}

int LoadForgetMinutes(const QString& folder) {
    SectionArray sections;
    LoadIniFile(sections, folder + kClassListFile);
    return ForgetMinutesOf(sections);
}

IniSection ClassSettingsSection(int minutes) {
    IniSection section;
    section.name = kClassSettingsSection;
    section.keys = QStringList{kForgetMinutesKey};
    section.values = QStringList{QString::number(minutes)};
    section.count = 1;
    return section;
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

std::vector<ClassListCheck> ClassListProblems(const std::vector<ClassListEntry>& entries) {
    std::vector<ClassListCheck> problems;
    QHash<int, int> lineOfNumber;
    QHash<QString, int> lineOfName;
    int children = 0;
    const auto refuse = [&problems](ClassListProblem problem, int line, int earlierLine = 0,
                                    QString character = {}) {
        problems.push_back(Problem(problem, line, earlierLine, std::move(character)));
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ClassListEntry& entry = entries[i];
        const int line = static_cast<int>(i) + 1;
        if (IsBlank(entry)) {
            continue;
        }
        const QString numberText = entry.number.trimmed();
        const QString name = StoredName(entry.name);
        if (numberText.isEmpty()) {
            refuse(ClassListProblem::NoNumber, line);
            continue;
        }
        const std::optional<int> number = AttendanceNumber(numberText);
        if (!number) {
            refuse(ClassListProblem::BadNumber, line);
            continue;
        }
        if (lineOfNumber.contains(*number)) {
            refuse(ClassListProblem::SameNumber, line, lineOfNumber.value(*number));
            continue;
        }
        if (name.isEmpty()) {
            refuse(ClassListProblem::NoName, line);
            continue;
        }
        if (auto character = FirstCharacterNotInCp932(name)) {
            refuse(ClassListProblem::Unstorable, line, 0, *character);
            continue;
        }
        if (CharacterCount(name) > kMaxNameLength) {
            refuse(ClassListProblem::NameTooLong, line);
            continue;
        }
        if (lineOfName.contains(name)) {
            refuse(ClassListProblem::SameName, line, lineOfName.value(name));
            continue;
        }
        if (++children > kMaxClassSize) {
            refuse(ClassListProblem::TooManyChildren, line);
            continue;
        }
        lineOfNumber.insert(*number, line);
        lineOfName.insert(name, line);
    }
    return problems;
}

ClassListCheck CheckClassList(const std::vector<ClassListEntry>& entries) {
    const std::vector<ClassListCheck> problems = ClassListProblems(entries);
    return problems.empty() ? ClassListCheck{} : problems.front();
}

QString StoredCharacters(const QString& typed) {
    QString stored;
    stored.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const qsizetype length = typed.at(i).isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
        const QString character = typed.mid(i, length);
        i += length - 1;
        if (character.size() == 1 && character.at(0).isSpace()) {
            stored += QChar(0x3000);
            continue;
        }
        if (character.size() == 1 && IsControl(character.at(0))) {
            continue;
        }
        const std::optional<QByteArray> bytes = EncodeCp932(character);
        const QString back = bytes ? DecodeCp932(*bytes) : character;
        // One for one: a character that would come back as more (or none) is left to the check.
        stored += back.size() == character.size() ? back : character;
    }
    return stored;
}

QString StoredName(const QString& typed) {
    const QString characters = StoredCharacters(typed);
    QString name;
    name.reserve(characters.size());
    for (const QChar c : characters) {
        if (c == QChar(0x3000) && (name.isEmpty() || name.back() == QChar(0x3000))) {
            continue;
        }
        name += c;
    }
    if (name.endsWith(QChar(0x3000))) {
        name.chop(1);
    }
    return name;
}

namespace {

QString PastedField(QString field) {
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"')) {
        field =
            field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return field.trimmed();
}

} // namespace

std::vector<PastedEntry> ParsePastedList(const QString& text) {
    std::vector<PastedEntry> pasted;
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = unified.split(u'\n');
    bool first = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        QStringList fields;
        if (line.contains(u'\t') || line.contains(u',')) {
            for (const QString& field : line.split(line.contains(u'\t') ? u'\t' : u',')) {
                fields << PastedField(field);
            }
        } else {
            // A text file's "3 あおき　はると": the number, a blank, the name.
            qsizetype digits = 0;
            while (digits < line.size() && line.at(digits).isDigit()) {
                ++digits;
            }
            if (digits == line.size()) {
                fields << line << QString();
            } else if (digits > 0 && line.at(digits).isSpace()) {
                fields << line.left(digits) << line.mid(digits);
            } else {
                fields << QString() << line; // a name alone
            }
        }
        // A spreadsheet's column heads: a first line whose number has no digit.
        const bool heads =
            std::none_of(fields[0].cbegin(), fields[0].cend(), [](QChar c) { return c.isDigit(); });
        if (first && heads && !fields[0].isEmpty()) {
            first = false;
            continue;
        }
        first = false;
        QStringList nameParts;
        for (qsizetype f = 1; f < fields.size(); ++f) {
            if (!fields[f].isEmpty()) {
                nameParts << fields[f];
            }
        }
        pasted.push_back(
            {{fields[0], StoredName(nameParts.join(QChar(0x3000)))}, static_cast<int>(i) + 1});
    }
    return pasted;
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
        section.values.append(StoredName(entry.name));
    }
    section.count = static_cast<std::int32_t>(section.keys.size());
    return section;
}

void ResetClassState() {
    ChosenChild = {};
}

} // namespace Module1
