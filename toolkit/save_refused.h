#pragma once
// What a teacher is told when a settings file was not saved: the file or folder, and why, in
// the words every screen that saves uses.

#include "settings/ini_file.h"

#include <QString>

namespace Toolkit {

// One sentence for a refused or failed write of fileName in the data folder; empty for Ok. A
// link in the file's place says so, since making the folder writable would not help.
QString SaveRefusedText(Module1::IniWriteResult result, const QString& fileName);

} // namespace Toolkit
