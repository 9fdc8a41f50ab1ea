#pragma once
// Following seiseki.txt while the teacher's desk is open: read whole at first, then what was
// added, started over when it was replaced or changed. Nothing here writes the record.

#include "records/grade_parse.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace Module1 {

// What the reader found at the record's path.
enum class RecordState {
    Missing,    // no file, or one this user may not read
    Read,       // a regular file, read
    NotRegular, // a FIFO, a device, a folder: never opened for reading
    TooLarge,   // larger than any class's record (kMaxRecordBytes): not read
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
    // True when something changed (new lines, a start over or another state).
    bool Read();
    const GradeLines& Lines() const { return lines_; }
    RecordState State() const { return state_; }
    bool Exists() const { return state_ == RecordState::Read; }
    const QString& Path() const { return path_; }
    // An unfinished last line is waiting to settle: Read again after kSettleMs.
    bool HasPendingLine() const { return pendingBytes_ > 0; }
    // Counts the start overs: lines seen before a change of it are gone.
    int Generation() const { return generation_; }
    // Milliseconds of a steady clock; tests stand in for it.
    void SetClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        bool operator==(const Identity&) const = default;
    };
    void StartOver();
    bool SamePrefix(int fd) const;
    void Consume(QByteArrayView bytes);
    void ParseLines(QByteArrayView bytes);
    void AddLine(QByteArrayView bytes);
    qint64 Now() const;

    QString path_;
    GradeLines lines_;
    RecordState state_ = RecordState::Missing;
    Identity identity_;
    qint64 offset_ = 0;       // bytes consumed: whole lines, or the skipped part of a long one
    quint64 hash_ = 0;        // of the bytes consumed
    bool skipping_ = false;   // inside an overlong line, already counted
    qint64 pendingBytes_ = 0; // an unfinished last line's length, 0 when none
    qint64 pendingSince_ = 0;
    // A settled unfinished line that was read as it stood; taken back if the file grows.
    struct TakenTail {
        qint64 offset = 0;
        quint64 hash = 0;
        bool parsed = false;
    };
    std::optional<TakenTail> takenTail_;
    std::function<qint64()> clock_;
    int generation_ = 0;
};

} // namespace Module1
