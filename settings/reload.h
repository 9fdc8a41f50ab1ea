#pragma once
// Settings files that other copies of the program share: each read remembers the file's stamp,
// so that a screen opening later can tell cheaply whether someone else changed the file since.

#include "files/file_stamp.h"
#include "settings/ini_file.h"

#include <QString>

namespace Module1 {

// AppDir + fileName into sections, as LoadIniFile does, remembering the file's stamp as it was
// just before the read (a change during the read is then seen at the next check).
void LoadSettingsFile(SectionArray& sections, const QString& fileName);

// Reads the file again only when its stamp differs from the one remembered; true when it did.
// Records that never came from the file (it was not read here) are left as they are, and so
// is what is in memory when the file went missing or holds no section.
bool ReloadIfChanged(SectionArray& sections, const QString& fileName);

// Remembers the stamp of AppDir + fileName as it is now: this process has just written it.
void RememberWritten(const QString& fileName);

// Whether AppDir + fileName differs from the given stamp, taken when it was read.
bool ChangedSince(const QString& fileName, const FileStamp& stamp);

} // namespace Module1
