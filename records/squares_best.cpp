#include "records/squares_best.h"

#include "files/cp932.h"
#include "files/folder.h"
#include "files/locked_append.h"
#include "files/whole_file.h"
#include "records/child_record.h"
#include "records/fresh_copy_notice.h"
#include "records/grade_parse.h"
#include "records/record_moves.h"
#include "settings/children_folder.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QtDebug>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace Module1 {

namespace {

// A best file is small; anything larger was never written by the drill.
constexpr qsizetype kLargestBestFile = 64 * 1024;

QString NameOf(int child) {
    return child == 0 ? kSquaresBestFile : ChildFileName(child, kChildSquaresEnding);
}

// A child's file lies in seiseki/ held open, never reached through a link.
HeldFolder FolderOf(int child, bool create) {
    return child == 0 ? HeldFolder::Open(AppDir) : OpenChildrenFolder(AppDir, create);
}

// The entries of the best section as kept, and whether the file may be replaced.
struct Kept {
    QStringList keys;
    QStringList values;
    bool usable = false; // no link and nothing else in the file's place
    std::optional<struct stat> status;
};

bool IsLink(const HeldFolder& folder, const QString& name) {
    struct stat st {};
    return ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           S_ISLNK(st.st_mode);
}

void ParseInto(Kept& kept, const QByteArray& bytes) {
    bool inSection = false;
    for (QString line : DecodeCp932(bytes).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection =
                line.sliced(1, line.size() - 2).compare(kSquaresBestSection, Qt::CaseInsensitive) ==
                0;
        } else if (inSection && !line.isEmpty()) {
            const qsizetype eq = line.indexOf(u'=');
            kept.keys << (eq < 0 ? line : line.left(eq));
            kept.values << (eq < 0 ? QString() : line.sliced(eq + 1));
        }
    }
}

Kept Read(const HeldFolder& folder, const QString& name) {
    Kept kept;
    // Someone else's link could lead the read or the save anywhere.
    if (!folder.ok() || IsLink(folder, name)) {
        return kept;
    }
    struct stat st {};
    const WholeRead read = ReadWholeFileAt(folder, name, kLargestBestFile, &st);
    if (!read.bytes) {
        kept.usable = read.refusal == ReadRefusal::Missing;
        return kept;
    }
    kept.usable = true;
    kept.status = st;
    ParseInto(kept, *read.bytes);
    return kept;
}

std::optional<int> ValueOf(const Kept& kept, const QString& key) {
    const qsizetype at = kept.keys.indexOf(key);
    if (at < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const int seconds = kept.values[at].trimmed().toInt(&ok);
    // A hand-edited value that is no time is no best.
    return ok && seconds >= 0 && seconds <= kMaxSquaresSeconds ? std::optional<int>(seconds)
                                                               : std::nullopt;
}

std::optional<QByteArray> BytesOf(const Kept& kept) {
    QString text = u'[' + kSquaresBestSection + QStringLiteral("]\r\n");
    for (qsizetype i = 0; i < kept.keys.size(); ++i) {
        text += kept.keys[i] + u'=' + kept.values[i] + QStringLiteral("\r\n");
    }
    return EncodeCp932(text);
}

void Put(Kept& kept, const QString& key, const QString& value) {
    if (const qsizetype at = kept.keys.indexOf(key); at >= 0) {
        kept.values[at] = value;
    } else {
        kept.keys << key;
        kept.values << value;
    }
}

// A child's file is one of the child's records: written while no move of the records stands,
// and only while the list still holds the child, both asked under the file's lock when it is
// there already.
bool Write(const HeldFolder& folder, const QString& name, int child, const Kept& kept,
           const QString& key, const QString& value) {
    if (child == 0) {
        Kept updated = kept;
        Put(updated, key, value);
        const std::optional<QByteArray> bytes = BytesOf(updated);
        return bytes && ReplaceFileAt(folder, name, *bytes,
                                      kept.status ? &*kept.status : nullptr) == ReplaceResult::Ok;
    }
    if (!RecordsWritable(AppDir, kMoveWaitMs)) {
        return false;
    }
    const auto stillTheChilds = [&folder, child] {
        return ChosenChildListedNow() == child && !MovePlanStands(folder);
    };
    if (!kept.status) {
        Kept fresh;
        Put(fresh, key, value);
        const std::optional<QByteArray> bytes = BytesOf(fresh);
        if (bytes && stillTheChilds() &&
            CreateFileWholeAt(folder, name, *bytes) == ReplaceResult::Ok) {
            const Kept made = Read(folder, name);
            if (ValueOf(made, key) == std::optional<int>(value.toInt())) {
                return true;
            }
        }
        // Made meanwhile by another copy: the best goes in beside what it holds.
    }
    bool stale = false;
    bool secondName = false;
    const RewriteResult result = RewriteLocked(
        folder, name, kLargestBestFile, [&](const QByteArray& bytes) -> std::optional<QByteArray> {
            if (!stillTheChilds()) {
                stale = true;
                return std::nullopt;
            }
            Kept now;
            ParseInto(now, bytes);
            const std::optional<int> best = ValueOf(now, key);
            if (best && *best <= value.toInt()) {
                return std::nullopt; // another copy kept a better one meanwhile
            }
            Put(now, key, value);
            // The lock held, the file at the name is the one the fresh copy replaces.
            struct stat there {};
            secondName = folder.OthersCanWrite() &&
                         ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &there,
                                   AT_SYMLINK_NOFOLLOW) == 0 &&
                         there.st_nlink > 1;
            return BytesOf(now);
        });
    if (result == RewriteResult::Ok && secondName) {
        // Its other name keeps the old bests: the teacher hears of it as of a record's.
        NoteFreshCopy(SquaresBestPath(child));
    }
    return result == RewriteResult::Ok || (result == RewriteResult::Unchanged && !stale);
}

QString KeyOf(const DrillKind& kind, const SquareSize& size) {
    return kind.name.toString() + QString::number(size.Cells());
}

// The times of hundred-square lines that would have counted for a best, by key.
QMap<QString, QList<int>> CountingTimes(const QList<QByteArray>& lines) {
    QMap<QString, QList<int>> times;
    for (const QByteArray& bytes : lines) {
        const std::optional<GradeLine> line = ParseGradeLine(DecodeCp932(bytes));
        if (!line || line->Kind() != LineKind::Squares) {
            continue;
        }
        const std::optional<SquaresTitleParts> parts = ReadSquaresTitle(line->Title());
        if (!parts || !CountsForBest(line->Right(), *parts->size)) {
            continue;
        }
        times[KeyOf(*parts->kind, *parts->size)]
            << std::clamp(line->Value(), 0, kMaxSquaresSeconds);
    }
    return times;
}

void Remove(Kept& kept, const QString& key) {
    if (const qsizetype at = kept.keys.indexOf(key); at >= 0) {
        kept.keys.removeAt(at);
        kept.values.removeAt(at);
    }
}

} // namespace

std::optional<QByteArray> BestsWithoutLines(const QByteArray& file, const QList<QByteArray>& moved,
                                            const QList<QByteArray>& remaining) {
    Kept kept;
    ParseInto(kept, file);
    const QMap<QString, QList<int>> left = CountingTimes(remaining);
    const QMap<QString, QList<int>> gone = CountingTimes(moved);
    bool changed = false;
    for (auto it = gone.begin(); it != gone.end(); ++it) {
        const std::optional<int> best = ValueOf(kept, it.key());
        const QList<int> own = left.value(it.key());
        // A best no moved drill took stays, and so does one a drill that stays took as well.
        if (!best || !it->contains(*best) || own.contains(*best)) {
            continue;
        }
        // Every drill since the file was started took no less than the best kept: a quicker
        // one that stays was before it was started afresh.
        std::optional<int> next;
        for (const int seconds : own) {
            if (seconds >= *best && (!next || seconds < *next)) {
                next = seconds;
            }
        }
        if (next) {
            Put(kept, it.key(), QString::number(*next));
        } else {
            Remove(kept, it.key());
        }
        changed = true;
    }
    return changed ? BytesOf(kept) : std::nullopt;
}

std::optional<QByteArray> BestsWithLines(const QByteArray& file, const QList<QByteArray>& moved) {
    Kept kept;
    ParseInto(kept, file);
    bool changed = false;
    const QMap<QString, QList<int>> come = CountingTimes(moved);
    for (auto it = come.begin(); it != come.end(); ++it) {
        const int quickest = *std::min_element(it->begin(), it->end());
        const std::optional<int> best = ValueOf(kept, it.key());
        if (!best || quickest < *best) {
            Put(kept, it.key(), QString::number(quickest));
            changed = true;
        }
    }
    return changed ? BytesOf(kept) : std::nullopt;
}

QString SquaresBestPath(int child) {
    return child == 0 ? AppDir + NameOf(0)
                      : AppDir + kChildRecordFolder + QLatin1Char('/') + NameOf(child);
}

std::optional<int> SquaresBest(const DrillKind& kind, const SquareSize& size) {
    const int child = ChosenChildListedNow();
    return ValueOf(Read(FolderOf(child, false), NameOf(child)), KeyOf(kind, size));
}

BestOutcome KeepSquaresBest(const DrillKind& kind, const SquareSize& size, int right, int seconds) {
    // The child the class list still holds now, as for the grade line.
    const int child = ChosenChildListedNow();
    const HeldFolder folder = FolderOf(child, true);
    const QString name = NameOf(child);
    Kept kept = Read(folder, name);
    const QString key = KeyOf(kind, size);
    BestOutcome outcome;
    outcome.before = ValueOf(kept, key);
    if (!CountsForBest(right, size) || (outcome.before && seconds >= *outcome.before)) {
        return outcome;
    }
    outcome.beaten = outcome.before.has_value();
    outcome.first = !outcome.before.has_value();
    const QString value = QString::number(std::clamp(seconds, 0, kMaxSquaresSeconds));
    if (!kept.usable || !Write(folder, name, child, kept, key, value)) {
        qWarning("best time not kept: %s cannot be written",
                 QFile::encodeName(SquaresBestPath(child)).constData());
        outcome.lost = true;
    }
    return outcome;
}

} // namespace Module1
