/*
 * Ties each settings read to a stamp remembered by path, so that a later check costs one
 * comparison and the file is parsed again only after a difference.
 */
#include "settings/reload.h"

#include "files/file_stamp.h"
#include "settings/settings_state.h"

namespace Module1 {

void LoadSettingsFile(SectionArray& sections, const QString& fileName) {
    const QString path = AppDir + fileName;
    RememberStamp(path, StampOf(path));
    LoadIniFile(sections, path);
}

bool ReloadIfChanged(SectionArray& sections, const QString& fileName) {
    const QString path = AppDir + fileName;
    const std::optional<FileStamp> known = KnownStamp(path);
    const FileStamp now = StampOf(path);
    if (!known || now == *known) {
        return false;
    }
    // The new stamp stays even when the read finds no section, so such a file is not read again
    // until it changes once more.
    RememberStamp(path, now);
    LoadIniFile(sections, path);
    return true;
}

void RememberWritten(const QString& fileName) {
    const QString path = AppDir + fileName;
    RememberStamp(path, StampOf(path));
}

bool ChangedSince(const QString& fileName, const FileStamp& stamp) {
    return !(StampOf(AppDir + fileName) == stamp);
}

} // namespace Module1
