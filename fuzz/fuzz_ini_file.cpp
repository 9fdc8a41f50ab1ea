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

// The sections that can be stored are written all in one step (a refused one is dropped and the
// rest tried again; refusals come before any I/O), and for a file of a few sections also one at a
// time, which must give the same bytes.
void RoundTrip(const Module1::SectionArray& first, const QString& dir) {
    const QString copyPath = dir + QStringLiteral("/copy.ini");
    const QString stepsPath = dir + QStringLiteral("/steps.ini");
    Module1::SectionArray written = first;
    QFile::remove(copyPath);
    for (;;) {
        int failed = -1;
        const Module1::IniWriteResult r = Module1::WriteIniSections(written, copyPath, &failed);
        if (r == Module1::IniWriteResult::Ok) {
            break;
        }
        // Undecodable bytes read as U+FFFD, which code page 932 cannot store: such a section
        // is refused whole, never written half. A section read whole is never too long.
        FUZZ_CHECK(r == Module1::IniWriteResult::Unencodable);
        FUZZ_CHECK(failed >= 0 && static_cast<std::size_t>(failed) < written.size());
        FUZZ_CHECK(!QFile::exists(copyPath));
        written.erase(written.begin() + failed);
    }
    CheckReadBack(written, copyPath);
    if (written.size() <= 64) {
        QFile::remove(stepsPath);
        for (const Module1::IniSection& s : written) {
            FUZZ_CHECK(Module1::WriteIniSection(s, stepsPath) == Module1::IniWriteResult::Ok);
        }
        FUZZ_CHECK(ReadAll(stepsPath) == (written.empty() ? QByteArray() : ReadAll(copyPath)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Memory-backed when there is such a folder: every write ends in a sync, which on a disk
    // would leave little time for inputs.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fuzz_ini_file-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_ini_file-XXXXXX"));
    const QString inputPath = dir.filePath(QStringLiteral("input.ini"));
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
        RoundTrip(sections, dir.path());
    }
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    FUZZ_CHECK(left.size() <= 3); // the input and the two copies
    return 0;
}
