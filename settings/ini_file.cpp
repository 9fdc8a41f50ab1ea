#include "settings/ini_file.h"

#include "files/cp932.h"
#include "files/whole_file.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>
#include <unistd.h>

namespace Module1 {

namespace {

// The platform's section buffers hold 30000 bytes, terminators included; only whole names and
// whole lines that fit are kept, never half a character.
constexpr qsizetype kBufferBytes = 30000;

// One line of the file as offsets into its bytes: the text is [begin, end), its line end
// ("\r\n", "\n" or nothing on a last line) is [end, next).
struct Line {
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

Line LineAt(QByteArrayView bytes, qsizetype begin) {
    const qsizetype lf = bytes.indexOf('\n', begin);
    if (lf < 0) {
        return {begin, bytes.size(), bytes.size()};
    }
    const qsizetype end = lf > begin && bytes.at(lf - 1) == '\r' ? lf - 1 : lf;
    return {begin, end, lf + 1};
}

QByteArrayView TextOf(QByteArrayView bytes, const Line& line) {
    return bytes.sliced(line.begin, line.end - line.begin);
}

// A header is "[name]" (blanks around the line allowed). '[' is never a trail byte in code
// page 932 at the start of a line, so the raw test is safe; ']' can be one, so only an ASCII
// line is searched for it raw.
std::optional<QString> HeaderName(QByteArrayView line) {
    const QByteArrayView trimmed = line.trimmed();
    if (!trimmed.startsWith('[')) {
        return std::nullopt;
    }
    if (IsAscii(trimmed)) {
        const qsizetype close = trimmed.indexOf(']');
        if (close < 0) {
            return std::nullopt;
        }
        return QString::fromLatin1(trimmed.sliced(1, close - 1).trimmed());
    }
    const QString decoded = DecodeCp932(trimmed);
    const qsizetype close = decoded.indexOf(QLatin1Char(']'));
    if (close < 0) {
        return std::nullopt;
    }
    return QStringView(decoded).sliced(1, close - 1).trimmed().toString();
}

// Blank lines and ";" comments are not entries.
bool IsEntryLine(QByteArrayView line) {
    const QByteArrayView trimmed = line.trimmed();
    return !trimmed.isEmpty() && !trimmed.startsWith(';');
}

bool IsBackslash(QChar c) {
    return c == QLatin1Char('\\') || c == QChar(0x00A5);
}

// A value is one line in the file: line breaks are stored as "\n" and a backslash (or the yen
// sign, which code page 932 stores as the same byte) as "\\".
QString EscapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (IsBackslash(c)) {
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
bool IsWritableFile(const QByteArray& name, const struct stat& st) {
    return ::access(name.constData(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

// The headers of a file in order, and the first header of each name (case-insensitive).
struct Profile {
    struct Header {
        QString name;
        QString folded;  // lower-cased name
        qsizetype line;  // offset of the header line
        qsizetype body;  // offset of the line after it
        qsizetype limit; // offset of the next header line, or the file's end
    };
    QByteArrayView bytes;
    std::vector<Header> headers;
    QHash<QString, qsizetype> first; // lower-cased name -> index in headers
};

// Whether the platform's list of section names still has room for the name: an empty name would
// end the list early, as would a full buffer.
bool NameFits(const QString& name, qsizetype& used) {
    const qsizetype bytes =
        IsAscii(name) ? name.size() : EncodeCp932(name).value_or(name.toUtf8()).size();
    if (name.isEmpty() || used + bytes + 1 > kBufferBytes) {
        return false;
    }
    used += bytes + 1;
    return true;
}

enum class Listing { All, ListedNames };

// With ListedNames the headers stop where the list of section names is full, as the reader's
// names buffer does; the last section listed still ends at the next header line.
Profile ParseProfile(QByteArrayView bytes, Listing listing = Listing::All) {
    Profile p;
    p.bytes = bytes;
    qsizetype namesUsed = 1;
    for (qsizetype at = 0; at < bytes.size();) {
        const Line line = LineAt(bytes, at);
        if (auto name = HeaderName(TextOf(bytes, line))) {
            if (!p.headers.empty()) {
                p.headers.back().limit = line.begin;
            }
            if (listing == Listing::ListedNames && !NameFits(*name, namesUsed)) {
                break;
            }
            QString folded = name->toLower();
            p.headers.push_back(
                {std::move(*name), std::move(folded), line.begin, line.next, bytes.size()});
        }
        at = line.next;
    }
    // The first header of a name is the one that counts.
    p.first.reserve(static_cast<qsizetype>(p.headers.size()));
    for (qsizetype i = 0; i < static_cast<qsizetype>(p.headers.size()); ++i) {
        const QString& folded = p.headers[static_cast<std::size_t>(i)].folded;
        if (!p.first.contains(folded)) {
            p.first.insert(folded, i);
        }
    }
    return p;
}

// The bytes an entry takes in the section buffer once written back: a line without "=" gains
// one, and a value's escapes are written in their own form.
qsizetype WrittenSize(qsizetype rawSize, bool hasEquals, const QString& stored,
                      const QString& value) {
    qsizetype size = rawSize + (hasEquals ? 0 : 1);
    if (stored.contains(QLatin1Char('\\')) || stored.contains(QLatin1Char('\r'))) {
        size += EscapeValue(value).size() - stored.size();
    }
    return size;
}

// Sections of one file mostly repeat the keys, and many of the values, of the section before:
// text equal to the earlier one shares its storage instead of a copy of its own.
struct Earlier {
    const QStringList* texts = nullptr;

    const QString* At(qsizetype i) const {
        return texts != nullptr && i < texts->size() ? &(*texts)[i] : nullptr;
    }
};

// What an entry line holds, found in one scan of its bytes. A plain text is ASCII without a
// backslash or a CR: it reads as its bytes, with nothing to unescape.
struct EntryFacts {
    qsizetype eq = -1; // the first "="
    bool keyAscii = false;
    bool valuePlain = false;
};

EntryFacts ScanEntry(QByteArrayView raw) {
    EntryFacts facts;
    bool ascii = true;
    bool plain = true;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == '=' && facts.eq < 0) {
            facts.eq = i;
            facts.keyAscii = ascii;
            plain = true;
            continue;
        }
        ascii = ascii && c < 0x80;
        plain = plain && c < 0x80 && c != '\\' && c != '\r';
    }
    if (facts.eq < 0) {
        facts.keyAscii = ascii;
    } else {
        facts.valuePlain = plain;
    }
    return facts;
}

// ASCII bytes as text: the earlier text itself when it is the same.
QString SharedAscii(QByteArrayView raw, const QString* earlier) {
    if (raw.isEmpty()) {
        return {};
    }
    if (earlier != nullptr && earlier->size() == raw.size() && QLatin1StringView(raw) == *earlier) {
        return *earlier;
    }
    return QString::fromLatin1(raw);
}

// The list itself is shared when every text in it is the earlier one's.
QStringList SharedList(std::vector<QString>& texts, const QStringList* earlier) {
    const auto same = [](const QString& a, const QString& b) {
        return a.isSharedWith(b) && a.size() == b.size();
    };
    if (earlier != nullptr &&
        std::equal(texts.begin(), texts.end(), earlier->begin(), earlier->end(), same)) {
        return *earlier;
    }
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (QString& text : texts) {
        list.append(std::move(text));
    }
    return list;
}

// Keys and values of the section being read, kept across sections so that reading one
// allocates no buffer of its own.
struct EntryScratch {
    std::vector<QString> keys;
    std::vector<QString> values;
};

IniSection ExtractSection(QByteArrayView bytes, const Profile::Header& header,
                          const IniSection* before, EntryScratch& scratch) {
    IniSection section;
    section.name = header.name;
    const Earlier keysBefore{before != nullptr ? &before->keys : nullptr};
    const Earlier valuesBefore{before != nullptr ? &before->values : nullptr};
    scratch.keys.clear();
    scratch.values.clear();
    // Each entry is counted at the size it is written back with, so a section read whole is
    // also written back whole.
    qsizetype used = 1; // the final terminator
    for (qsizetype at = header.body; at < header.limit;) {
        const Line line = LineAt(bytes, at);
        at = line.next;
        const QByteArrayView raw = TextOf(bytes, line);
        if (!IsEntryLine(raw)) {
            continue;
        }
        // "=" is never a trail byte of code page 932, so the raw line splits safely.
        const EntryFacts facts = ScanEntry(raw);
        const qsizetype eq = facts.eq;
        const auto n = static_cast<qsizetype>(scratch.keys.size());
        QString value;
        qsizetype size = raw.size() + (eq < 0 ? 1 : 0);
        if (facts.valuePlain) {
            value = SharedAscii(raw.sliced(eq + 1), valuesBefore.At(n));
        } else if (eq >= 0) {
            const QString stored = DecodeCp932(raw.sliced(eq + 1));
            value = UnescapeValue(stored);
            size = WrittenSize(raw.size(), true, stored, value);
        }
        if (used + size + 1 > kBufferBytes) {
            break;
        }
        used += size + 1;
        const QByteArrayView key = eq < 0 ? raw : raw.first(eq);
        scratch.keys.push_back(facts.keyAscii ? SharedAscii(key, keysBefore.At(n))
                                              : DecodeCp932(key));
        scratch.values.push_back(std::move(value));
    }
    section.keys = SharedList(scratch.keys, keysBefore.texts);
    section.values = SharedList(scratch.values, valuesBefore.texts);
    section.count = static_cast<std::int32_t>(section.keys.size());
    return section;
}

std::optional<QByteArray> EntryLine(const IniSection& section, qsizetype i) {
    return EncodeCp932(section.keys[i] + QLatin1Char('=') + EscapeValue(section.values[i]));
}

// A section as it goes into the file.
struct EncodedSection {
    QString folded;
    QByteArray header;  // "[name]" without line end
    QByteArray entries; // every entry line with its CR LF
};

IniWriteResult Encode(const IniSection& section, EncodedSection& out) {
    if (section.keys.size() != section.values.size()) {
        return IniWriteResult::BoundsMismatch;
    }
    const auto header = EncodeCp932(QLatin1Char('[') + section.name + QLatin1Char(']'));
    if (!header) {
        return IniWriteResult::Unencodable;
    }
    qsizetype used = 1;
    for (qsizetype i = 0; i < section.keys.size(); ++i) {
        const auto line = EntryLine(section, i);
        if (!line) {
            return IniWriteResult::Unencodable;
        }
        used += line->size() + 1;
        out.entries += *line + "\r\n";
    }
    // Written, it would be cut at the next start: refused so the teacher hears of it now.
    if (used > kBufferBytes) {
        return IniWriteResult::TooLong;
    }
    out.header = *header;
    out.folded = section.name.toLower();
    return IniWriteResult::Ok;
}

// Whatever follows a last line that had no line end starts on a line of its own.
void EndOpenLine(QByteArray& out) {
    if (!out.isEmpty() && !out.endsWith('\n')) {
        out += "\r\n";
    }
}

void AppendRange(QByteArray& out, QByteArrayView bytes, qsizetype begin, qsizetype end) {
    if (end > begin) {
        EndOpenLine(out);
        out.append(bytes.sliced(begin, end - begin));
    }
}

// Where the comment and blank lines at the end of a section body begin: they introduce the next
// section, so a replaced section keeps them.
qsizetype TrailingNonEntries(QByteArrayView bytes, qsizetype body, qsizetype limit) {
    qsizetype keepFrom = body;
    for (qsizetype at = body; at < limit;) {
        const Line line = LineAt(bytes, at);
        at = line.next;
        if (IsEntryLine(TextOf(bytes, line))) {
            keepFrom = line.next;
        }
    }
    return keepFrom;
}

QByteArray Compose(QByteArrayView old, const std::vector<EncodedSection>& sections) {
    const Profile profile = ParseProfile(old);
    QHash<QString, const EncodedSection*> byName;
    for (const EncodedSection& s : sections) {
        byName.insert(s.folded, &s); // a later record of the same name wins, as a later write
    }
    QByteArray out;
    out.reserve(old.size() + 1024);
    const qsizetype prefixEnd = profile.headers.empty() ? old.size() : profile.headers[0].line;
    AppendRange(out, old, 0, prefixEnd);
    QHash<QString, bool> placed;
    for (std::size_t h = 0; h < profile.headers.size(); ++h) {
        const Profile::Header& header = profile.headers[h];
        const QString& folded = header.folded;
        const EncodedSection* replacement = byName.value(folded, nullptr);
        const bool firstOfName = profile.first.value(folded) == static_cast<qsizetype>(h);
        if (replacement == nullptr || !firstOfName) {
            AppendRange(out, old, header.line, header.limit);
            continue;
        }
        AppendRange(out, old, header.line, header.body);
        EndOpenLine(out);
        out += replacement->entries;
        AppendRange(out, old, TrailingNonEntries(old, header.body, header.limit), header.limit);
        placed.insert(folded, true);
    }
    for (const EncodedSection& s : sections) {
        if (!placed.contains(s.folded)) {
            EndOpenLine(out);
            out += s.header + "\r\n" + s.entries;
            placed.insert(s.folded, true);
        }
    }
    return out;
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

std::int32_t LoadIniFile(SectionArray& target, const QString& path) {
    const auto bytes = ReadRegularFile(path);
    if (!bytes) {
        return 0;
    }
    return ParseIniBytes(target, *bytes);
}

std::int32_t ParseIniBytes(SectionArray& target, QByteArrayView bytes) {
    // One read and one pass over the lines serve every section.
    const Profile profile = ParseProfile(bytes, Listing::ListedNames);
    if (profile.headers.empty()) {
        return 0;
    }
    SectionArray loaded;
    loaded.reserve(profile.headers.size());
    EntryScratch scratch;
    for (std::size_t h = 0; h < profile.headers.size(); ++h) {
        const Profile::Header& header = profile.headers[h];
        // A later header of a name reads as the first one, under its own spelling.
        const auto first = static_cast<std::size_t>(profile.first.value(header.folded));
        if (first != h) {
            loaded.push_back(loaded[first]);
            loaded.back().name = header.name;
            continue;
        }
        loaded.push_back(
            ExtractSection(bytes, header, loaded.empty() ? nullptr : &loaded.back(), scratch));
    }
    target = std::move(loaded);
    return static_cast<std::int32_t>(target.size());
}

bool FitsSectionBuffer(const IniSection& section) {
    qsizetype used = 1;
    for (qsizetype i = 0; i < section.keys.size() && i < section.values.size(); ++i) {
        used += EntryLine(section, i).value_or(QByteArray()).size() + 1;
    }
    return used <= kBufferBytes;
}

IniWriteResult WriteIniSection(const IniSection& section, const QString& path) {
    return WriteIniSections(std::span<const IniSection>(&section, 1), path);
}

namespace {

IniWriteResult WriteSections(std::span<const IniSection> sections, const QString& path,
                             int* failedSection, bool own) {
    auto fail = [failedSection](IniWriteResult result, int index) {
        if (failedSection != nullptr) {
            *failedSection = index;
        }
        return result;
    };
    // What replacing the file came to, as a save's result.
    auto replaced = [&fail](ReplaceResult result) {
        switch (result) {
        case ReplaceResult::Ok:
            return IniWriteResult::Ok;
        case ReplaceResult::FolderNotWritable:
            return fail(IniWriteResult::FolderNotWritable, -1);
        case ReplaceResult::IoError:
            break;
        }
        return fail(IniWriteResult::IoError, -1);
    };
    std::vector<EncodedSection> encoded(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const IniWriteResult r = Encode(sections[i], encoded[i]);
        if (r != IniWriteResult::Ok) {
            return fail(r, static_cast<int>(i));
        }
    }
    if (own) {
        // The name itself is replaced: what was there, a link included, is never written through.
        struct stat st {};
        std::optional<QByteArray> old;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            old = ReadRegularFile(path);
        }
        const QByteArray out = Compose(old ? QByteArrayView(*old) : QByteArrayView(), encoded);
        return replaced(ReplaceOwnFile(path, out));
    }

    // A link is followed only where it cannot have been planted, to a file of the user's own.
    const std::optional<QString> target = ReplaceableTarget(path);
    if (!target) {
        return fail(IniWriteResult::LinkRefused, -1);
    }
    const QByteArray targetName = QFile::encodeName(*target);
    struct stat st {};
    const bool exists = ::lstat(targetName.constData(), &st) == 0;
    std::optional<QByteArray> old;
    if (exists) {
        // A read-only settings file stays as it is, and a file we cannot read is never replaced.
        old = ReadRegularFile(QFile::decodeName(targetName), &st);
        if (!old || !IsWritableFile(targetName, st)) {
            return fail(IniWriteResult::IoError, -1);
        }
    }
    const QByteArray out = Compose(old ? QByteArrayView(*old) : QByteArrayView(), encoded);
    return replaced(ReplaceFile(QFile::decodeName(targetName), out, exists ? &st : nullptr));
}

} // namespace

IniWriteResult WriteIniSections(std::span<const IniSection> sections, const QString& path,
                                int* failedSection) {
    return WriteSections(sections, path, failedSection, false);
}

IniWriteResult WriteOwnIniSections(std::span<const IniSection> sections, const QString& path) {
    return WriteSections(sections, path, nullptr, true);
}

} // namespace Module1
