#pragma once
// The notice of records given a fresh copy because someone gave them a second name, kept in the
// data folder (oshirase.txt) so that the teacher hears of it whichever account's program met
// the second name: in a class that is a child's, and the record has one name again by the time
// the teacher looks.
//
// Anyone of the class may write the notice, so it is only ever information: a forged or deleted
// notice tells the teacher something untrue or nothing, and changes no record. Its fields are
// checked when read, and it is kept small by its writers and read within a limit.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace Module1 {

inline const QString kFreshCopyNoticeFile = QStringLiteral("oshirase.txt");
// How long a notice is shown to the teacher after the day it was made.
inline constexpr int kFreshCopyNoticeDays = 14;
// A notice that would grow past this is cut to its newest lines of the last days first.
inline constexpr qsizetype kLargestFreshCopyNotice = 16 * 1024;
// Read at most this much: more was not written by the program.
inline constexpr qsizetype kFreshCopyNoticeReadLimit = 64 * 1024;

struct FreshCopyNotice {
    QDate date;
    QTime time;      // to the minute
    QString record;  // relative to the data folder: "seiseki/03.txt"
    QString account; // whose program made the copy
    bool operator==(const FreshCopyNotice&) const = default;
};

// Notes that the record at path, a file of the data folder or of its seiseki/, got a fresh copy
// now, by this account: in the data folder's notice, and in this run's own list (told even
// where the notice cannot be written). Returns whether the data folder's notice has it.
bool NoteFreshCopy(const QString& path);

// The fresh copies of the last kFreshCopyNoticeDays days in the data folder (its notice, and
// this run's own while that is its data folder), oldest first, each once. The notice is read
// without following a link.
std::vector<FreshCopyNotice> RecentFreshCopies(const QString& dataFolder);

// One line of the notice, and the notice a line is (nothing for a line that is no notice).
QByteArray FreshCopyNoticeLine(const FreshCopyNotice& notice);
std::optional<FreshCopyNotice> ParseFreshCopyNotice(const QByteArray& line);

// Forgets this run's own list.
void ResetFreshCopiesForTesting();

} // namespace Module1
