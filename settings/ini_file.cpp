#include "settings/ini_file.h"
namespace Module1 {
std::int32_t LoadIniFile(SectionArray&, const QString&) { return 0; }
IniSection ReadIniSection(const QString& n, const QString&) { IniSection s; s.name = n; return s; }
IniWriteResult WriteIniSection(const IniSection&, const QString&) { return IniWriteResult::IoError; }
QStringList SplitString(const QString& t, QChar sep) { return t.split(sep); }
} // namespace Module1
