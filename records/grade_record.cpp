#include "records/grade_record.h"

#include "files/cp932.h"
#include "files/whole_file.h"
#include "records/child_record.h"
#include "settings/data_folder.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Module1 {

namespace {

std::optional<QDate>& TodayOverride() {
    static std::optional<QDate> today;
    return today;
}

// Titles come from the settings files and so always fit code page 932, but a title typed in an
// editor need not: such a character is written as "？" so that the line itself is never lost.
QByteArray EncodeLine(const QString& line) {
    if (std::optional<QByteArray> bytes = EncodeCp932(line)) {
        return *bytes;
    }
    QString safe;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        safe += IsCp932Encodable(character) ? character : QStringLiteral("？");
        i += length;
    }
    return EncodeCp932(safe).value_or(QByteArray());
}

constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(5);

QString RecordPath() {
    return AppDir + kGradeRecordFile;
}

// An advisory lock on the whole file orders the lines of several copies, also on a shared
// network folder. A copy that holds it too long is not waited for: a line written without the
// lock is still better than a lost one.
bool LockRecord(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

} // namespace

// One line is one write() to a file opened for appending. Should the write stop short (a full
// disk), the part that did land is cut off again from the file's end as it is after the write:
// the record holds whole lines only.
bool AppendBytesToFile(const QString& path, const QByteArray& bytes, bool createIfMissing,
                       const QByteArray& headerIfEmpty, const char* what) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = OpenForAppending(path, createIfMissing);
    if (fd < 0) {
        const int openError = errno;
        qWarning("%s not written: %s: %s", what, name.constData(),
                 openError == EINVAL  ? "not a regular file"
                 : openError == ELOOP ? "a link or a second name, refused in a shared folder"
                                      : std::strerror(openError));
        return false;
    }
    const bool locked = LockRecord(fd);
    if (!locked) {
        qWarning("%s: %s stayed locked; appending without the lock", what, name.constData());
    }
    // Under the lock only one copy finds the file empty, so the header is written once.
    struct stat before {};
    const bool empty = !headerIfEmpty.isEmpty() && ::fstat(fd, &before) == 0 && before.st_size == 0;
    const QByteArray whole = empty ? headerIfEmpty + bytes : bytes;
    const ssize_t written = ::write(fd, whole.constData(), static_cast<std::size_t>(whole.size()));
    const int writeError = errno;
    const bool complete = written == whole.size();
    if (!complete && written > 0) {
        struct stat after {};
        if (::fstat(fd, &after) == 0 && after.st_size >= written) {
            (void)!::ftruncate(fd, after.st_size - written);
        }
    }
    // Closing the descriptor releases the lock.
    const bool closed = ::close(fd) == 0;
    if (!complete || !closed) {
        const char* reason = written < 0 ? std::strerror(writeError)
                             : !complete ? "only part of the line could be written"
                                         : std::strerror(errno);
        qWarning("%s not written: %s: %s", what, name.constData(), reason);
    }
    return complete && closed;
}

bool AppendLineToFile(const QString& path, const QString& line, bool createIfMissing) {
    QString oneLine = line;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return AppendBytesToFile(path, EncodeLine(oneLine) + "\r\n", createIfMissing, {},
                             "grade record");
}

namespace {

// Appends with the child's own record beside seiseki.txt when a child is chosen; both are
// tried, and a line lost in either counts as lost.
bool AppendLine(const QString& line) {
    const bool record = AppendLineToFile(AppDir + kGradeRecordFile, line);
    return AppendToChildRecord(line) && record;
}

QString ScoreLine() {
    return GradeRecord.date + GradeRecord.title + QLatin1Char('\t') + GradeRecord.score;
}

} // namespace

QString FixedWidth(const QString& text, int width) {
    // Counted in characters: a pair of surrogates is one character and is never split.
    QString out;
    int count = 0;
    for (qsizetype i = 0; i < text.size() && count < width; ++count) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        out += text.mid(i, length);
        i += length;
    }
    for (; count < width; ++count) {
        out += QLatin1Char(' ');
    }
    return out;
}

void StoreGradeDate(const QString& text) {
    GradeRecord.date = FixedWidth(text, kDateWidth);
}
void StoreGradeTitle(const QString& text) {
    GradeRecord.title = FixedWidth(text, kTitleWidth);
}
void StoreGradeScore(const QString& text) {
    GradeRecord.score = FixedWidth(text, kScoreWidth);
}

QString GradeDateText(QDate date) {
    if (!date.isValid()) {
        date = Today();
    }
    // Built from numbers, never from the desktop's regional date format.
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate Today() {
    return TodayOverride().value_or(QDate::currentDate());
}

void SetTodayForTesting(QDate date) {
    TodayOverride() = date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

bool LogScore() {
    StoreGradeDate(GradeDateText());
    StoreGradeScore(QString::number(LastScore) + QStringLiteral("てん"));
    StoreGradeTitle(SetTitles[CurrentSetColumn()]);
    return AppendGradeRecord();
}

bool AppendGradeRecord() {
    return AppendLine(ScoreLine());
}

bool AppendGradeText(const QString& text) {
    return AppendLine(GradeRecord.date + GradeRecord.title + QLatin1Char('\t') + text);
}

QString HowManyGradeText(int wins, int losses, const QString& missedCounts) {
    return QString::number(wins) + QStringLiteral("しょう ") + QString::number(losses) +
           QStringLiteral("ぱい ") + QStringLiteral("（かぞえ間違えた数字は ") + missedCounts +
           QStringLiteral("　）");
}

bool LogGenerationError() {
    const std::size_t set = CurrentSetColumn();
    const QString kind = set == 0 ? QString() : KindName(SetParams[kRowKind][set]);
    const QString& title = SetTitles[set];
    // A set the generator refused is the teacher's to mend, not a child's result.
    return AppendLineToFile(
        AppDir + kGradeRecordFile,
        GradeDateText() + QStringLiteral("   ") + kind + QLatin1Char(' ') +
            QString::number(CurrentSet) + QStringLiteral(" 「") + title +
            QStringLiteral("」 で、問題作成エラーが発生しました。設定を確認してください"));
}

GradeRecordState CheckGradeRecord() {
    const int fd = OpenForAppending(RecordPath(), false);
    if (fd >= 0) {
        ::close(fd);
        return GradeRecordState::Writable;
    }
    return errno == ENOENT ? GradeRecordState::Missing : GradeRecordState::NotWritable;
}

void ResetGradeState() {
    LastScore = 0;
    GradeRecord = {};
}

} // namespace Module1
