#include "settings/record_folders.h"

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

QStringList LoadRecordFolders(const QString& dataFolder) {
    SectionArray sections;
    LoadIniFile(sections, QDir(dataFolder).filePath(kRecordFoldersFile));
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

IniWriteResult SaveRecordFolders(const QString& dataFolder, const QStringList& folders) {
    IniSection section;
    section.name = kRecordFoldersSection;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        section.keys << QString::number(i + 1);
        section.values << folders[i];
    }
    section.count = static_cast<std::int32_t>(section.keys.size());
    return WriteIniSection(section, QDir(dataFolder).filePath(kRecordFoldersFile));
}

QStringList AllRecordFolders(const QString& dataFolder) {
    return QStringList{dataFolder} + LoadRecordFolders(dataFolder);
}

} // namespace Module1
