/*
 * Finds which record files in several folders belong to which class member, and merges each
 * member's files into one list of grade lines by date. ReadFolderFacts looks at each folder,
 * ClassRecordSources turns those facts into paths with the member each belongs to, and
 * MergeClassRecords joins what was read; ReadClassRecordsOf runs the three in turn with a
 * RecordReading between. Results are matched to members by position alone, so paths, readings and
 * childOf must keep one order. The first folder is taken as the class's own.
 */
#include "records/class_sources.h"

#include "settings/children_folder.h"
#include "settings/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace Module1 {

namespace {

QString RecordPath(const QString& folder, int number) {
    return QDir(folder).filePath(ChildRecordFileName(number));
}

bool SameLine(const GradeLine& a, const GradeLine& b) {
    return a.Date() == b.Date() && a.FieldsId() == b.FieldsId();
}

// Counts equal lines from the top and stops at the first difference: days 1, 2, 3 against 1, 2, 4,
// 3 give 2. An equal line further down is not counted, as it may be a grade of its own.
std::size_t SharedStart(const GradeLines& a, const GradeLines& b) {
    const std::size_t most = std::min(a.lines.size(), b.lines.size());
    std::size_t n = 0;
    while (n < most && SameLine(a.lines[n], b.lines[n])) {
        ++n;
    }
    return n;
}

} // namespace

FolderFacts ReadFolderFacts(const QString& folder) {
    FolderFacts facts;
    facts.folder = folder;
    facts.found = QFileInfo(folder).isDir();
    if (!facts.found) {
        return facts;
    }
    std::vector<ClassMember> list = LoadClassList(WithTrailingSeparator(folder));
    // An empty list leaves facts.list unset, which makes ClassRecordSources go by number in this
    // folder.
    if (!list.empty()) {
        facts.list = std::move(list);
    }
    // Anything of a record's name counts, so that a FIFO or a folder in its place is told.
    facts.withRecords = NumbersWithChildFile(
        HeldFolder::Open(QDir(folder).filePath(kChildRecordFolder)), kChildRecordEnding, true);
    return facts;
}

ClassSources ClassRecordSources(const std::vector<ClassMember>& members,
                                const std::vector<FolderFacts>& folders) {
    ClassSources sources;
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const FolderFacts& facts = folders[f];
        FolderNote note;
        note.folder = facts.folder;
        note.missing = !facts.found;
        QSet<int> used;
        for (std::size_t c = 0; c < members.size(); ++c) {
            const ClassMember& child = members[c];
            int number = child.number;
            // This folder's own list is the list; another folder's names its children itself.
            if (f > 0 && facts.list) {
                const auto same = std::find_if(
                    facts.list->begin(), facts.list->end(),
                    [&child](const ClassMember& m) { return SameName(m.name, child.name); });
                // The number the child has there can differ from the one here: a child who is 3
                // here and 7 there is read from that folder's file for 7. With 0 no file is taken.
                number = same != facts.list->end() ? same->number : 0;
                // Tells of a record that bears this child's number but belongs to someone else
                // there: the list lacks the child's name, yet holds another child under that
                // number. Without this note the teacher's missing lines would have no explanation.
                // A number in no list is left to unlisted below.
                if (number == 0 && facts.withRecords.contains(child.number) &&
                    FindChild(*facts.list, child.number) != nullptr &&
                    !note.otherChild.contains(child.number)) {
                    note.otherChild << child.number;
                }
            }
            if (number != 0 && facts.withRecords.contains(number)) {
                used.insert(number);
                // These two grow together: childOf at an index names the member whose file stands
                // at that index in paths.
                sources.paths << RecordPath(facts.folder, number);
                sources.childOf.push_back(c);
            }
        }
        for (const int number : facts.withRecords) {
            if (!used.contains(number) && !note.otherChild.contains(number)) {
                note.unlisted << number;
            }
        }
        std::sort(note.unlisted.begin(), note.unlisted.end());
        std::sort(note.otherChild.begin(), note.otherChild.end());
        sources.notes.push_back(std::move(note));
    }
    return sources;
}

std::vector<ChildRecord> MergeClassRecords(const std::vector<ClassMember>& members,
                                           const std::vector<FileReading>& files,
                                           const std::vector<std::size_t>& childOf, int* repeated) {
    std::vector<ChildRecord> records(members.size());
    std::vector<std::vector<std::size_t>> filesOf(members.size());
    // Stops at the shorter of the two lists, and an index past the members is passed over. A
    // member without files still gets an empty record, so the result has the members' order and
    // size.
    for (std::size_t i = 0; i < files.size() && i < childOf.size(); ++i) {
        if (childOf[i] < members.size()) {
            filesOf[childOf[i]].push_back(i);
        }
    }
    int counted = 0;
    const auto byDate = [](const GradeLine& a, const GradeLine& b) { return a.Date() < b.Date(); };
    for (std::size_t c = 0; c < members.size(); ++c) {
        ChildRecord& record = records[c];
        record.member = members[c];
        // Each file's lines past what it shares with a file before it, with when it was written.
        struct Run {
            // Points into files, which outlives the runs; lines are copied only once, when the
            // runs are joined.
            const FileReading* file;
            std::size_t from;
        };
        std::vector<Run> runs;
        for (const std::size_t i : filesOf[c]) {
            const FileReading& file = files[i];
            // Counts files by state, while the lines are used whenever there are some, whatever
            // the state.
            if (file.state == RecordState::Read || file.state == RecordState::Stopped) {
                ++record.files;
            }
            if (!file.lines) {
                continue;
            }
            std::size_t shared = 0;
            for (const Run& earlier : runs) {
                // One file reached by two paths counts as shared whole, even if it grew between
                // the readings. An inode of 0 proves nothing, so such files are compared by their
                // lines. The longest share with an earlier file wins: a copy whose first 8 of 10
                // lines match adds only its last 2.
                const bool sameFile =
                    file.identity.inode != 0 && earlier.file->identity == file.identity;
                shared =
                    std::max(shared, sameFile ? file.lines->lines.size()
                                              : SharedStart(*earlier.file->lines, *file.lines));
            }
            counted += static_cast<int>(shared);
            record.unreadable += file.lines->unreadable;
            runs.push_back({&file, shared});
        }
        // One day's lines of several files: of the file written last, last.
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            // Files with equal times stay in reading order, as the sort is stable. It must come
            // after the shares are counted, which depend on the order of reading.
            return a.file->modifiedNs < b.file->modifiedNs;
        });
        std::vector<std::size_t> starts;
        for (const Run& run : runs) {
            starts.push_back(record.lines.size());
            record.lines.insert(record.lines.end(),
                                run.file->lines->lines.begin() +
                                    static_cast<std::ptrdiff_t>(run.from),
                                run.file->lines->lines.end());
        }
        std::vector<GradeLine>& lines = record.lines;
        // Appended lines are in date order within a file; merging the runs keeps each day's lines
        // in the runs' order, and a file out of order is sorted whole, stably.
        bool sorted = true;
        // Each run is checked by itself, since the dates may well step back where one run ends and
        // the next begins.
        for (std::size_t r = 0; r < starts.size() && sorted; ++r) {
            const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : lines.size();
            sorted = std::is_sorted(lines.begin() + static_cast<std::ptrdiff_t>(starts[r]),
                                    lines.begin() + static_cast<std::ptrdiff_t>(end), byDate);
        }
        if (!sorted) {
            std::stable_sort(lines.begin(), lines.end(), byDate);
            continue;
        }
        // Folds each run into the merged part before it: starts 0, 3, 5 with 9 lines merge 0-3
        // with 3-5, then 0-5 with 5-9. On equal dates the left part comes first, which keeps the
        // later written file's lines last.
        for (std::size_t r = 1; r < starts.size(); ++r) {
            const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : lines.size();
            std::inplace_merge(lines.begin(),
                               lines.begin() + static_cast<std::ptrdiff_t>(starts[r]),
                               lines.begin() + static_cast<std::ptrdiff_t>(end), byDate);
        }
    }
    if (repeated != nullptr) {
        *repeated = counted;
    }
    return records;
}

std::vector<ChildRecord> ReadClassRecordsOf(const std::vector<ClassMember>& members,
                                            const QStringList& folders,
                                            std::vector<FolderNote>* notes, int* repeated) {
    std::vector<FolderFacts> facts;
    for (const QString& folder : folders) {
        facts.push_back(ReadFolderFacts(folder));
    }
    const ClassSources sources = ClassRecordSources(members, facts);
    RecordReading reading(QStringLiteral("ReadClassRecordsOf"), sources.paths, {}, {});
    // Blocks the caller until every file is done, with no limit on the whole time; Take comes only
    // after that.
    while (!reading.Wait(1000)) {
    }
    if (notes != nullptr) {
        *notes = sources.notes;
    }
    return MergeClassRecords(members, reading.Take(), sources.childOf, repeated);
}

} // namespace Module1
