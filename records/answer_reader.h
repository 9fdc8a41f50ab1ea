#pragma once
// The answer record read back for the teacher's fact grid and the sheets of hardest facts: each
// line kept in 24 bytes, only what the grid needs (when, the kind, the two numbers, right or
// wrong, the seconds). Reading is bounded: a file past the limit is read from its end, where
// the latest answers are, and what was left out is counted.

#include "records/record_reading.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Module1 {

struct FactAnswer {
    std::int64_t stamp = 0; // seconds from the start of Julian day 0, local time
    std::int16_t kind = 0;
    std::int16_t a = 0;
    std::int16_t b = 0;
    bool right = false;
    float seconds = 0;

    std::int64_t Day() const { return stamp / 86400; } // Julian day number
};

struct AnswerRecord {
    std::vector<FactAnswer> answers; // in the order answered
    int unreadable = 0;              // lines in no answer format
    int files = 0;                   // files read
    int cutFiles = 0;                // files read only from their end, being past the limit
    int refusedFiles = 0; // a folder, a FIFO, a device or a link anyone could have planted
    int leftOutFiles = 0; // past the reading's budget, or not reached before a stop
    int repeated = 0;     // answers a file holds from its start as a file read before did
};

// Appends the answers of an answer record's text to out (a header line is skipped wherever it
// stands; a line cut short by the end of the text is left for the next reading).
void ParseAnswers(QByteArrayView text, AnswerRecord& out);

// The most of one answer file that is read: years of a child's answers.
inline constexpr qint64 kLargestAnswerFile = 32 * 1024 * 1024;

// Reads the answer file at path into out, at most limit bytes from its end; a missing file adds
// nothing, and anything but a regular file is never waited on. In a folder others can write a
// link is refused, as the drills never write through one there. Returns the bytes read.
qint64 ReadAnswerFile(const QString& path, AnswerRecord& out, qint64 limit = kLargestAnswerFile);

// Where each of numbers (this data folder's attendance numbers, 0 for the machine's answers) has
// an answer file in each of folders, the first being this data folder, as クラス finds a child's
// records: here by number; in a further folder that keeps a class list of its own by the child's
// name, and nowhere there when that list does not hold the name; by number in one without a
// list.
std::vector<QStringList> AnswerPathsOf(const std::vector<int>& numbers, const QStringList& folders);

// The answers of one child (number), or of the machine (0), from their files in every folder
// (AnswerPathsOf), merged by time. The answers a file holds from its start as one read before
// (a copy or a backup of a folder added as a further folder, one folder under two paths) count
// once. Reading stops at the budget's bytes, files and time; what it did not read is counted as
// left out.
AnswerRecord ReadAnswersOf(int number, const QStringList& folders);
struct AnswerBudget {
    qint64 bytes = 128LL * 1024 * 1024; // a class's year is about 35 MB
    int files = 1000;
    qint64 milliseconds = 60'000;
};
AnswerRecord ReadAnswersOf(int number, const QStringList& folders, AnswerBudget& left,
                           const ReadStop& stop);
// The same for several, the folders' class lists read once; in the order of the numbers.
std::vector<AnswerRecord> ReadAnswersOfEach(const std::vector<int>& numbers,
                                            const QStringList& folders, AnswerBudget& left,
                                            const ReadStop& stop);

// Reads the answers of several children (numbers, 0 for the machine) on a thread of its own,
// within one budget; finished is called on that thread once every record is read.
class AnswerReading {
public:
    AnswerReading(std::vector<int> numbers, QStringList folders, AnswerBudget budget,
                  std::function<void()> finished);
    // Cancels and waits for the thread.
    ~AnswerReading();
    AnswerReading(const AnswerReading&) = delete;
    AnswerReading& operator=(const AnswerReading&) = delete;

    bool Finished() const;
    // True once finished, waiting at most milliseconds for it.
    bool Wait(int milliseconds);
    // Once finished: the records, in the order of the numbers.
    std::vector<AnswerRecord> Take();
    const std::vector<int>& Numbers() const { return numbers_; }

private:
    std::vector<int> numbers_;
    QStringList folders_;
    AnswerBudget budget_;
    std::function<void()> finished_;
    ReadStop stop_;
    mutable std::mutex mutex_;
    std::condition_variable doneCondition_;
    std::vector<AnswerRecord> records_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace Module1
