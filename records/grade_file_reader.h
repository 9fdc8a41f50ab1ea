#pragma once
// Following one grade record (seiseki.txt, a child's seiseki/NN.txt) as it grows: each Read
// parses only what was added since the last one. The lines read are handed out as snapshots that
// stay as they were while the reader goes on, so a screen can show them on the GUI thread while
// the next reading runs on a thread of its own.

#include "records/grade_parse.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Module1 {

// What the reader found at the record's path.
enum class RecordState {
    Missing,    // no file there
    Read,       // a regular file, read
    NotRegular, // a FIFO, a device, a folder, a link in a folder others can write: not read
    TooLarge,   // larger than any class's record (kMaxRecordBytes): not read
    Unreadable, // a file this user may not read, or one that failed while read
    LeftOut,    // not read: the reading's budget was spent on other files
    Stopped,    // read in part: the reading was cancelled or ran out of time
};

// The device and inode of a file: two paths of one file read as one.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Stops a reading between two steps: set from any thread, or a deadline reached.
struct ReadStop {
    std::atomic<bool> cancelled{false};
    qint64 deadlineMs = 0; // of the steady clock; 0: none
    bool Now() const;
};

// Follows seiseki.txt as it grows. Each Read parses what was added since the last one, and
// starts over when the file is no longer the one it read (another file, a shorter one, or the
// bytes already read changed). Only regular files are read, without blocking, in bounded steps;
// a line far longer than any the drills write is counted unreadable without being held whole.
class GradeFileReader {
public:
    static constexpr qint64 kMaxRecordBytes = 64LL * 1024 * 1024;
    // A last line without its line end is read as a line once the file has not changed for
    // this long: the writer finished it or never will.
    static constexpr qint64 kSettleMs = 1000;

    explicit GradeFileReader(QString path);
    // True when something changed (new lines, a start over or another state). A file larger
    // than maxBytes is left out (its lines dropped); stop ends the reading between two steps,
    // keeping what was read, and the next Read goes on from there.
    bool Read(qint64 maxBytes = kMaxRecordBytes, const ReadStop* stop = nullptr);
    const GradeLines& Lines() const { return *lines_; }
    // The lines as they stand, unchanged by later reads.
    std::shared_ptr<const GradeLines> Snapshot() const { return lines_; }
    RecordState State() const { return state_; }
    bool Exists() const { return state_ == RecordState::Read; }
    const QString& Path() const { return path_; }
    // The file's size at the last Read, and its identity; -1 and zeros before one.
    qint64 FileBytes() const { return identity_.size; }
    FileIdentity Identity() const { return {identity_.device, identity_.inode}; }
    // The file's modification time at the last Read, in nanoseconds since the epoch.
    qint64 ModifiedNs() const { return identity_.mtimeNs; }
    // An unfinished last line is waiting to settle: Read again after kSettleMs.
    bool HasPendingLine() const { return pendingBytes_ > 0; }
    // Counts the start overs: lines seen before a change of it are gone.
    int Generation() const { return generation_; }
    // Milliseconds of a steady clock; tests stand in for it.
    void SetClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    // A streaming hash of the bytes consumed, the same however they were cut.
    struct Hash {
        quint64 value = 0x9E3779B97F4A7C15ULL;
        quint64 partial = 0; // up to seven bytes not yet mixed in
        int partialBytes = 0;
        void More(QByteArrayView bytes);
        quint64 Final() const;
        bool operator==(const Hash&) const = default;
    };

private:
    struct Stat {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        bool operator==(const Stat&) const = default;
    };
    GradeLines& Writable();
    void StartOver();
    bool SamePrefix(int fd) const;
    void Consume(QByteArrayView bytes);
    void ParseLines(QByteArrayView bytes);
    void AddLine(QByteArrayView bytes);
    qint64 Now() const;

    QString path_;
    std::shared_ptr<GradeLines> lines_;
    RecordState state_ = RecordState::Missing;
    Stat identity_;
    bool complete_ = true;    // every byte up to identity_.size was read
    qint64 offset_ = 0;       // bytes consumed: whole lines, or the skipped part of a long one
    Hash hash_;               // of the bytes consumed
    bool skipping_ = false;   // inside an overlong line, already counted
    qint64 pendingBytes_ = 0; // an unfinished last line's length, 0 when none
    qint64 pendingSince_ = 0;
    // A settled unfinished line that was read as it stood; taken back if the file grows.
    struct TakenTail {
        qint64 offset = 0;
        Hash hash;
        bool parsed = false;
    };
    std::optional<TakenTail> takenTail_;
    std::function<qint64()> clock_;
    int generation_ = 0;
    // A record repeats a few dozen titles and results after its dates: each different line
    // after its date field is parsed once, and the last date field once.
    struct TailHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view tail) const {
            return std::hash<std::string_view>{}(tail);
        }
    };
    std::unordered_map<std::string, std::optional<GradeLine>, TailHash, std::equal_to<>>
        parsedTails_;
    std::string lastDateField_;
    QDate lastDate_;
};

// Milliseconds of the steady clock, as ReadStop's deadline counts them.
qint64 SteadyMs();

} // namespace Module1
