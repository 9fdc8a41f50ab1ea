#pragma once
// The answer record read back for the teacher's fact grid and the sheets of hardest facts: each
// line kept in 24 bytes, only what the grid needs (when, the kind, the two numbers, right or
// wrong, the seconds). Reading is bounded: a file past the limit is read from its end, where
// the latest answers are, and what was left out is counted.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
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
    int refusedFiles = 0;            // a folder, a FIFO or a device in a file's place
};

// Appends the answers of an answer record's text to out (a header line is skipped wherever it
// stands; a line cut short by the end of the text is left for the next reading).
void ParseAnswers(QByteArrayView text, AnswerRecord& out);

// The most of one answer file that is read: years of a child's answers.
inline constexpr qint64 kLargestAnswerFile = 32 * 1024 * 1024;

// Reads the answer file at path into out, at most limit bytes from its end; a missing file adds
// nothing, and anything but a regular file is never waited on.
void ReadAnswerFile(const QString& path, AnswerRecord& out, qint64 limit = kLargestAnswerFile);

// The answers of one child (number), or of the machine (0), from the file of that name in every
// folder, merged by time.
AnswerRecord ReadAnswersOf(int number, const QStringList& folders);

} // namespace Module1
