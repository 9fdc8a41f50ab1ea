#pragma once
// Reading many grade records on a thread of their own, within one budget over all of them (bytes,
// files, time), so that a screen never waits on other people's files and no input can take the
// machine's memory. The readers are kept on a shelf between readings, so reading a record again
// costs only what was added to it since.

#include "records/grade_file_reader.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Module1 {

// What one reading may take, over all its files. A class's year is a few megabytes.
struct ReadBudget {
    qint64 bytes = 48LL * 1024 * 1024;
    int files = 1000;
    qint64 milliseconds = 60'000;
};

// One file of a reading: what it read, or why it did not.
struct FileReading {
    QString path;
    RecordState state = RecordState::Missing;
    qint64 bytes = 0; // the file's size when read
    FileIdentity identity;
    qint64 modifiedNs = 0; // the file's modification time when read: which was written last
    int generation = 0;    // the reader's start overs: a change means the lines were replaced
    std::shared_ptr<const GradeLines> lines; // empty unless Read or Stopped
    bool pendingLine = false; // an unfinished last line waits to settle: read again later
};

class RecordReading {
public:
    // Reads paths in their order, with the readers kept on the shelf of that name; progressed
    // is called on the reading's thread after each file and at the end.
    RecordReading(QString shelf, QStringList paths, ReadBudget budget,
                  std::function<void()> progressed);
    // Cancels, waits for the thread and puts the readers back on the shelf.
    ~RecordReading();
    RecordReading(const RecordReading&) = delete;
    RecordReading& operator=(const RecordReading&) = delete;

    void Cancel();
    // True once every file is done, waiting at most milliseconds for it.
    bool Wait(int milliseconds);
    bool Finished() const;
    // The files done since the last call, in the order of the paths.
    std::vector<FileReading> Take();
    int Done() const;
    int Total() const { return static_cast<int>(paths_.size()); }

private:
    void Run();

    QString shelf_;
    QStringList paths_;
    ReadBudget budget_;
    std::function<void()> progressed_;
    std::vector<std::unique_ptr<GradeFileReader>> readers_;
    ReadStop stop_;
    mutable std::mutex mutex_;
    std::condition_variable finishedCondition_;
    std::vector<FileReading> done_; // not yet taken
    int doneCount_ = 0;
    bool finished_ = false;
    std::thread thread_;
};

// Forgets every kept reader: the next reading of each shelf reads its files whole.
void ClearRecordShelves();

// Tests hold a reading between two files with this, called on the reading's thread after each
// file; it should return once the reading is stopped. An empty hook takes it away.
void SetBetweenFilesForTesting(std::function<void(const ReadStop& stop)> hook);

// Counts of a reading's files by what they came to, for a status line.
struct ReadingTally {
    int read = 0;
    int missing = 0;
    int notRegular = 0;
    int tooLarge = 0;
    int unreadable = 0;
    int leftOut = 0; // past the budget, or not reached before a stop
};
ReadingTally TallyOf(const std::vector<FileReading>& files);

} // namespace Module1
