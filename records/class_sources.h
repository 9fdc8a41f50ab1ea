#pragma once
// Whose records each data folder holds, so that クラス merges other machines' folders honestly.
// A record follows the child: in a further folder that keeps a class list of its own a child is
// found by name, whatever number that list gave them, and by number only in a folder without
// one. A number that folder's list gives another child, and records of children who are not on
// this list, are left out and counted, with the folder named. Lines that two files of a child
// both hold from their start (a copy, a backup, the same folder under two paths) count once.
// This is the rule of the summary alone: the files are read by whoever calls it (RecordReading).

#include "records/class_summary.h"
#include "records/record_reading.h"
#include "settings/class_list.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Module1 {

// What a data folder says of whose records it holds.
struct FolderFacts {
    QString folder;
    bool found = false;
    // Its own class list, when it has one with names.
    std::optional<std::vector<ClassMember>> list;
    // The numbers of its children's grade records, seiseki/NN.txt.
    QList<int> withRecords;
};

// A folder's list and the names in its seiseki/: two small reads.
FolderFacts ReadFolderFacts(const QString& folder);

// What a folder's records came to, beside the rows of this list.
struct FolderNote {
    QString folder;
    bool missing = false;
    QList<int> otherChild; // numbers whose records there are another child's by that folder's list
    QList<int> unlisted;   // numbers whose records there are of no child of this list
};

struct ClassSources {
    QStringList paths;                // to read: folder by folder, each in this list's order
    std::vector<std::size_t> childOf; // for each path, the child of members it belongs to
    std::vector<FolderNote> notes;    // one per folder
};

// The first folder is this data folder, whose list members is.
ClassSources ClassRecordSources(const std::vector<ClassMember>& members,
                                const std::vector<FolderFacts>& folders);

// Each child's lines from the files read (in the order of the paths, or a first part of them):
// a file that is another file of the child under another path is read as none, the lines a file
// shares from its start with one merged before it count once (*repeated counts them), and one
// day's lines of several files stand in the order the files were last written, so that the last
// line of a day is of the file written last.
std::vector<ChildRecord> MergeClassRecords(const std::vector<ClassMember>& members,
                                           const std::vector<FileReading>& files,
                                           const std::vector<std::size_t>& childOf,
                                           int* repeated = nullptr);

// The same with the folders read here and now, waiting for the reading.
std::vector<ChildRecord> ReadClassRecordsOf(const std::vector<ClassMember>& members,
                                            const QStringList& folders,
                                            std::vector<FolderNote>* notes = nullptr,
                                            int* repeated = nullptr);

} // namespace Module1
