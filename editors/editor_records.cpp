#include "editors/editor_records.h"

#include "files/cp932.h"
#include "settings/settings_state.h"
#include "toolkit/message_box.h"
#include "toolkit/save_refused.h"

#include <QDir>
#include <utility>

namespace Editors {

namespace {

bool HasName(const Module1::SectionArray& sections, const QString& name) {
    for (const Module1::IniSection& s : sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString UniqueName(const Module1::SectionArray& sections, QStringView stem, int number) {
    QString name = stem.toString() + QString::number(number);
    while (HasName(sections, name)) {
        name += QLatin1Char('_');
    }
    return name;
}

QString KeyAt(const Module1::SectionArray& sections, int entry, QStringView fallback) {
    for (const Module1::IniSection& s : sections) {
        if (entry < s.keys.size() && !s.keys[entry].isEmpty()) {
            return s.keys[entry];
        }
    }
    return fallback.toString();
}

// The message, an empty line and where the fault is, between asterisks.
QString ErrorAt(const QString& message, const QString& place) {
    return message + QStringLiteral("\r\r＊＊＊　") + place + QStringLiteral("　＊＊＊");
}

} // namespace

void MakeRecordsWhole(Module1::SectionArray& sections, int records,
                      std::span<const EntryDefault> defaults, QStringView sectionStem) {
    while (static_cast<int>(sections.size()) < records) {
        Module1::IniSection added;
        added.name = UniqueName(sections, sectionStem, static_cast<int>(sections.size()) + 1);
        sections.push_back(added);
    }
    const int entries = static_cast<int>(defaults.size());
    for (int r = 0; r < records; ++r) {
        Module1::IniSection& record = sections[static_cast<std::size_t>(r)];
        // A record whose keys and values disagree cannot be written; keep what pairs up.
        while (record.values.size() < record.keys.size()) {
            record.values.append(QString());
        }
        while (record.keys.size() < record.values.size()) {
            record.keys.append(
                KeyAt(sections, static_cast<int>(record.keys.size()), QStringView(u"項目")));
        }
        for (int k = static_cast<int>(record.keys.size()); k < entries; ++k) {
            const EntryDefault& entry = defaults[static_cast<std::size_t>(k)];
            record.keys.append(KeyAt(sections, k, entry.key));
            record.values.append(entry.value.toString());
        }
        record.count = static_cast<std::int32_t>(record.keys.size());
    }
}

std::optional<QString> FirstUnstorableCharacter(const Module1::IniSection& record) {
    if (auto c = Module1::FirstCharacterNotInCp932(record.name)) {
        return c;
    }
    for (const QStringList* list : {&record.keys, &record.values}) {
        for (const QString& text : *list) {
            if (auto c = Module1::FirstCharacterNotInCp932(text)) {
                return c;
            }
        }
    }
    return std::nullopt;
}

QString SetErrorText(const QString& message, int set) {
    return ErrorAt(message, QStringLiteral("問題番号　") + QString::number(set));
}

QString LineErrorText(const QString& message, int line) {
    return ErrorAt(message, QString::number(line) + QStringLiteral("行目"));
}

namespace {
int gNamedSet = 0;
} // namespace

void ShowSetError(const QString& message, int set) {
    gNamedSet = set;
    ShowError(SetErrorText(message, set));
}

int TakeNamedSet() {
    return std::exchange(gNamedSet, 0);
}

void ShowError(const QString& text) {
    Toolkit::MsgBox(text, Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
}

QString UnstorableCharacterMessage(const QString& character) {
    return QStringLiteral("保存できない文字「") + character +
           QStringLiteral("」があります。ほかの文字に書きかえてください");
}

QString WriteFailedMessage(const QString& fileName) {
    return Toolkit::SaveRefusedText(Module1::IniWriteResult::IoError, fileName);
}

QString WriteFailureMessage(const WriteFailure& failure, const QString& fileName) {
    if (failure.result == Module1::IniWriteResult::TooLong) {
        return QStringLiteral("タイトルが長すぎます。短くしてください。");
    }
    return Toolkit::SaveRefusedText(failure.result, fileName);
}

std::optional<WriteFailure> WriteRecords(const Module1::SectionArray& sections, int count,
                                         const QString& fileName) {
    const std::span<const Module1::IniSection> records(sections.data(),
                                                       static_cast<std::size_t>(count));
    int failed = -1;
    const Module1::IniWriteResult result =
        Module1::WriteIniSections(records, Module1::AppDir + fileName, &failed);
    if (result == Module1::IniWriteResult::Ok) {
        return std::nullopt;
    }
    return WriteFailure{result, failed};
}

bool AskLeaveWithoutSaving() {
    return Toolkit::MsgBox(QStringLiteral("保存しないで もどりますか？"),
                           Toolkit::MsgStyle::InfoYesNo,
                           QStringLiteral("設定保存")) == Toolkit::kMsgYes;
}

} // namespace Editors
