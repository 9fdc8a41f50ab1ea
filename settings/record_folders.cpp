#include "settings/record_folders.h"

#include "files/whole_file.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace Module1 {

namespace {

// Two spellings of one folder (a trailing slash, a link) name the same records.
QString SameFolderKey(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

bool SameFolder(const QString& a, const QString& b) {
    return SameFolderKey(a) == SameFolderKey(b);
}

namespace {

const QString kMovedNote = QStringLiteral("kurasu-moved.txt");

QStringList FoldersOf(const SectionArray& sections, const QString& dataFolder) {
    QStringList folders;
    QStringList keys{SameFolderKey(dataFolder)};
    for (const IniSection& section : sections) {
        if (section.name != kRecordFoldersSection) {
            continue;
        }
        for (const QString& value : section.values) {
            const QString folder = value.trimmed();
            if (folder.isEmpty() || keys.contains(SameFolderKey(folder))) {
                continue;
            }
            keys << SameFolderKey(folder);
            folders << folder;
        }
        break;
    }
    return folders;
}

// The old list the group could write, read without following a link.
QStringList OldList(const QString& dataFolder) {
    const WholeRead read = ReadWholeFileAt(HeldFolder::Open(dataFolder), kRecordFoldersFile,
                                           kLargestWholeFile, nullptr, true);
    SectionArray sections;
    if (read.bytes) {
        ParseIniBytes(sections, *read.bytes);
    }
    return FoldersOf(sections, dataFolder);
}

} // namespace

RecordFolderList TakeRecordFolderList(const QString& dataFolder) {
    RecordFolderList list;
    list.file = ReadTeacherFile(dataFolder, kRecordFoldersFile);
    const bool untrusted = UntrustedInDataFolder(dataFolder, kRecordFoldersFile);
    // Once for each account: a list put there again after that (by anyone of the group, once
    // the teacher's was deleted) is never taken.
    if (untrusted && list.file.place == TeacherFilePlace::None &&
        !OwnNoteExists(dataFolder, kMovedNote)) {
        // Written by an earlier version, or by anyone of the group: taken once, told, and put
        // out of the way where the list is not kept in the data folder itself.
        if (SaveRecordFolders(dataFolder, OldList(dataFolder)) == IniWriteResult::Ok) {
            list.moved = true;
            [[maybe_unused]] const bool noted = WriteOwnNote(
                dataFolder, kMovedNote, QDate::currentDate().toString(Qt::ISODate).toUtf8() + '\n');
            if (SavePlace(dataFolder) != TeacherFilePlace::DataFolder) {
                const HeldFolder data = HeldFolder::Open(dataFolder);
                [[maybe_unused]] const bool aside = RenameAt(
                    data, kRecordFoldersFile, data, kOldRecordFoldersFile, RenameMode::Replace);
            }
            list.file = ReadTeacherFile(dataFolder, kRecordFoldersFile);
        }
    }
    list.untrustedLeft = !list.moved && UntrustedInDataFolder(dataFolder, kRecordFoldersFile);
    list.folders = FoldersOf(list.file.sections, dataFolder);
    list.file.sections.clear();
    list.changeable = TeacherFileChangeable(list.file, dataFolder);
    return list;
}

QStringList LoadRecordFolders(const QString& dataFolder) {
    return TakeRecordFolderList(dataFolder).folders;
}

IniWriteResult SaveRecordFolders(const QString& dataFolder, const QStringList& folders) {
    IniSection section;
    section.name = kRecordFoldersSection;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        section.keys << QString::number(i + 1);
        section.values << folders[i];
    }
    section.count = static_cast<std::int32_t>(section.keys.size());
    return SaveTeacherFile(dataFolder, kRecordFoldersFile, std::span(&section, 1));
}

QStringList AllRecordFolders(const QString& dataFolder) {
    return QStringList{dataFolder} + LoadRecordFolders(dataFolder);
}

} // namespace Module1
