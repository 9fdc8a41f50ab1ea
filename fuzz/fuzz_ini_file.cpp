// Reads arbitrary bytes as a profile file, then writes every section read into a fresh file, one
// at a time and all in one step, and reads that back: the records must come back unchanged, a
// section read whole is never too long to write back, and no temporary file may stay behind.

#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

void CheckShape(const Module1::SectionArray& sections) {
    for (const Module1::IniSection& s : sections) {
        FUZZ_CHECK(s.count >= 0);
        FUZZ_CHECK(s.keys.size() == s.count);
        FUZZ_CHECK(s.values.size() == s.count);
    }
}

// A line break inside a value is stored as one escape, whichever of CR LF, CR or LF it was.
QStringList WithLfBreaks(QStringList values) {
    for (QString& v : values) {
        v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return values;
}

bool SameRecords(const Module1::IniSection& a, const Module1::IniSection& b) {
    return a.name == b.name && a.count == b.count && a.keys == b.keys &&
           WithLfBreaks(a.values) == b.values;
}

// Names that differ only in case address one section, so such files cannot round-trip.
bool NamesUnique(const Module1::SectionArray& sections) {
    QSet<QString> seen;
    for (const Module1::IniSection& s : sections) {
        const QString folded = s.name.toCaseFolded();
        if (seen.contains(folded)) {
            return false;
        }
        seen.insert(folded);
    }
    return true;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void CheckReadBack(const Module1::SectionArray& written, const QString& path) {
    Module1::SectionArray second;
    const std::int32_t n = Module1::LoadIniFile(second, path);
    CheckShape(second);
    FUZZ_CHECK(static_cast<std::size_t>(n) == written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        FUZZ_CHECK(SameRecords(written[i], second[i]));
    }
}

void RoundTrip(const Module1::SectionArray& first, const QString& copyPath) {
    QFile::remove(copyPath);
    Module1::SectionArray written;
    for (const Module1::IniSection& s : first) {
        const Module1::IniWriteResult r = Module1::WriteIniSection(s, copyPath);
        // Undecodable bytes read as U+FFFD, which code page 932 cannot store: such a section
        // is refused whole, never written half.
        FUZZ_CHECK(r == Module1::IniWriteResult::Ok || r == Module1::IniWriteResult::Unencodable);
        if (r == Module1::IniWriteResult::Ok) {
            written.push_back(s);
        }
    }
    CheckReadBack(written, copyPath);

    // The same sections in one step give the same file.
    const QByteArray oneByOne = ReadAll(copyPath);
    QFile::remove(copyPath);
    FUZZ_CHECK(Module1::WriteIniSections(written, copyPath) == Module1::IniWriteResult::Ok);
    FUZZ_CHECK(ReadAll(copyPath) == oneByOne);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Memory-backed when there is such a folder: every write ends in a sync, which on a disk
    // would leave little time for inputs.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fuzz_ini_file-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_ini_file-XXXXXX"));
    const QString inputPath = dir.filePath(QStringLiteral("input.ini"));
    const QString copyPath = dir.filePath(QStringLiteral("copy.ini"));
    {
        QFile f(inputPath);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                   static_cast<qint64>(size));
    }

    Module1::SectionArray sections(1);
    sections[0].name = QStringLiteral("untouched");
    const std::int32_t n = Module1::LoadIniFile(sections, inputPath);
    FUZZ_CHECK(n >= 0);
    if (n == 0) {
        // Nothing read leaves the target exactly as it was.
        FUZZ_CHECK(sections.size() == 1 && sections[0].name == QStringLiteral("untouched"));
        return 0;
    }
    FUZZ_CHECK(static_cast<std::size_t>(n) == sections.size());
    CheckShape(sections);
    if (NamesUnique(sections)) {
        RoundTrip(sections, copyPath);
    }
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    FUZZ_CHECK(left.size() <= 2);
    return 0;
}
