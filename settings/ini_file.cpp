#include "settings/ini_file.h"

#include "settings/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <optional>

namespace Module1 {

namespace {

// The platform's section buffers hold 30000 bytes, terminators included; only whole names and
// whole lines that fit are kept, never half a character.
constexpr qsizetype kBufferBytes = 30000;

struct RawLine {
    QByteArray text;   // without its line end
    QByteArray ending; // "\r\n", "\n" or empty for a last line without one
};

QList<RawLine> SplitLines(const QByteArray& bytes) {
    QList<RawLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            lines.append({bytes.mid(start), {}});
            break;
        }
        qsizetype end = lf;
        QByteArray ending("\n");
        if (end > start && bytes.at(end - 1) == '\r') {
            --end;
            ending = "\r\n";
        }
        lines.append({bytes.mid(start, end - start), ending});
        start = lf + 1;
    }
    return lines;
}

// A header is "[name]" (blanks around the line allowed). '[' is never a trail byte in code
// page 932 at the start of a line, so the raw test is safe.
std::optional<QString> HeaderName(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('[')) {
        return std::nullopt;
    }
    const QString decoded = DecodeCp932(trimmed);
    const qsizetype close = decoded.indexOf(QLatin1Char(']'));
    if (close < 0) {
        return std::nullopt;
    }
    return decoded.mid(1, close - 1).trimmed();
}

// Blank lines and ";" comments are not entries.
bool IsEntryLine(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    return !trimmed.isEmpty() && !trimmed.startsWith(';');
}

// A value is one line in the file: line breaks are stored as "\n" and a backslash (or the yen
// sign, which code page 932 stores as the same byte) as "\\".
QString EscapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') || c == QChar(0x00A5)) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\n");
            if (i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString UnescapeValue(const QString& stored) {
    if (!stored.contains(QLatin1Char('\\'))) {
        return stored;
    }
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\\') && i + 1 < stored.size()) {
            const QChar next = stored.at(i + 1);
            if (next == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A file marked read-only (no write bit at all) is a teacher's protection and is honoured even
// when the process could override it, as root can.
bool IsWritableFile(const QFileInfo& info) {
    constexpr auto kAnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & kAnyWrite) != 0;
}

std::optional<QByteArray> ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Index of the first header line of each distinct name (case-insensitive), and the names in
// file order.
struct Headers {
    QList<QString> names;            // every header in file order
    QList<qsizetype> lineIndexes;    // line of each header
    QHash<QString, qsizetype> first; // lower-cased name -> position in names
};

Headers FindHeaders(const QList<RawLine>& lines) {
    Headers h;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto name = HeaderName(lines[i].text)) {
            const QString key = name->toLower();
            if (!h.first.contains(key)) {
                h.first.insert(key, h.names.size());
            }
            h.names.append(*name);
            h.lineIndexes.append(i);
        }
    }
    return h;
}

IniSection ExtractSection(const QList<RawLine>& lines, const Headers& headers,
                          const QString& name) {
    IniSection section;
    section.name = name;
    const auto found = headers.first.constFind(name.toLower());
    if (found == headers.first.constEnd()) {
        return section;
    }
    const qsizetype pos = *found;
    const qsizetype begin = headers.lineIndexes[pos] + 1;
    const qsizetype end =
        pos + 1 < headers.lineIndexes.size() ? headers.lineIndexes[pos + 1] : lines.size();
    qsizetype used = 1; // the final terminator
    for (qsizetype i = begin; i < end; ++i) {
        const QByteArray& raw = lines[i].text;
        if (!IsEntryLine(raw)) {
            continue;
        }
        if (used + raw.size() + 1 > kBufferBytes) {
            break;
        }
        used += raw.size() + 1;
        const QString text = DecodeCp932(raw);
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq < 0) {
            section.keys.append(text);
            section.values.append(QString());
        } else {
            section.keys.append(text.left(eq));
            section.values.append(UnescapeValue(text.mid(eq + 1)));
        }
    }
    section.count = static_cast<std::int32_t>(section.keys.size());
    return section;
}

QList<QString> CutNames(const QList<QString>& names) {
    QList<QString> kept;
    qsizetype used = 1;
    for (const QString& name : names) {
        const qsizetype bytes = EncodeCp932(name).value_or(name.toUtf8()).size();
        if (name.isEmpty() || used + bytes + 1 > kBufferBytes) {
            // An empty name would end the platform's list early, as would a full buffer.
            break;
        }
        used += bytes + 1;
        kept.append(name);
    }
    return kept;
}

} // namespace

QStringList SplitString(const QString& text, QChar separator) {
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == separator) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.mid(start));
    return parts;
}

IniSection ReadIniSection(const QString& sectionName, const QString& path) {
    const auto bytes = ReadAll(path);
    if (!bytes) {
        IniSection empty;
        empty.name = sectionName;
        return empty;
    }
    const QList<RawLine> lines = SplitLines(*bytes);
    return ExtractSection(lines, FindHeaders(lines), sectionName);
}

std::int32_t LoadIniFile(SectionArray& target, const QString& path) {
    const auto bytes = ReadAll(path);
    if (!bytes) {
        return 0;
    }
    // One read serves every section, so a large file is not parsed once per section.
    const QList<RawLine> lines = SplitLines(*bytes);
    const Headers headers = FindHeaders(lines);
    const QList<QString> names = CutNames(headers.names);
    if (names.isEmpty()) {
        return 0;
    }
    SectionArray loaded;
    loaded.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        loaded.push_back(ExtractSection(lines, headers, name));
    }
    target = std::move(loaded);
    return static_cast<std::int32_t>(target.size());
}

namespace {
std::optional<QByteArray> EntryLine(const IniSection& section, qsizetype i) {
    return EncodeCp932(section.keys[i] + QLatin1Char('=') + EscapeValue(section.values[i]));
}
} // namespace

bool FitsSectionBuffer(const IniSection& section) {
    qsizetype used = 1;
    for (qsizetype i = 0; i < section.keys.size() && i < section.values.size(); ++i) {
        used += EntryLine(section, i).value_or(QByteArray()).size() + 1;
    }
    return used <= kBufferBytes;
}

IniWriteResult WriteIniSection(const IniSection& section, const QString& path) {
    if (section.keys.size() != section.values.size()) {
        return IniWriteResult::BoundsMismatch;
    }
    const auto header = EncodeCp932(QLatin1Char('[') + section.name + QLatin1Char(']'));
    if (!header) {
        return IniWriteResult::Unencodable;
    }
    QByteArray entries;
    qsizetype used = 1;
    for (qsizetype i = 0; i < section.keys.size(); ++i) {
        const auto line = EntryLine(section, i);
        if (!line) {
            return IniWriteResult::Unencodable;
        }
        used += line->size() + 1;
        entries += *line + "\r\n";
    }
    // Written, it would be cut at the next start: refused so the teacher hears of it now.
    if (used > kBufferBytes) {
        return IniWriteResult::TooLong;
    }

    const QFileInfo info(path);
    QByteArray old;
    if (info.exists()) {
        // A read-only settings file stays as it is, and a file we cannot read is never replaced.
        const auto bytes = ReadAll(path);
        if (!IsWritableFile(info) || !bytes) {
            return IniWriteResult::IoError;
        }
        old = *bytes;
    }

    const QList<RawLine> lines = SplitLines(old);
    const Headers headers = FindHeaders(lines);
    QByteArray out;
    out.reserve(old.size() + entries.size() + header->size() + 4);
    const auto found = headers.first.constFind(section.name.toLower());
    if (found == headers.first.constEnd()) {
        for (const RawLine& line : lines) {
            out += line.text + (line.ending.isEmpty() ? QByteArray("\r\n") : line.ending);
        }
        out += *header + "\r\n" + entries;
    } else {
        const qsizetype headerLine = headers.lineIndexes[*found];
        const qsizetype next = *found + 1 < headers.lineIndexes.size()
                                   ? headers.lineIndexes[*found + 1]
                                   : lines.size();
        for (qsizetype i = 0; i <= headerLine; ++i) {
            out +=
                lines[i].text + (lines[i].ending.isEmpty() ? QByteArray("\r\n") : lines[i].ending);
        }
        out += entries;
        // Blank lines that separated the section from the next one stay.
        qsizetype trailing = next;
        while (trailing > headerLine + 1 && lines[trailing - 1].text.trimmed().isEmpty()) {
            --trailing;
        }
        for (qsizetype i = trailing; i < lines.size(); ++i) {
            out += lines[i].text + lines[i].ending;
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return IniWriteResult::IoError;
    }
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return IniWriteResult::IoError;
    }
    return file.commit() ? IniWriteResult::Ok : IniWriteResult::IoError;
}

} // namespace Module1
