#include "records/fresh_copy_notice.h"

#include "files/folder.h"
#include "files/locked_append.h"
#include "files/whole_file.h"
#include "records/grade_record.h"
#include "settings/settings_state.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Module1 {

namespace {

const QByteArray kHeader = QStringLiteral("# 別の名前（ハードリンク）が付けられていたため、新しい"
                                          "ファイルに移した記録：日時、記録、アカウント\r\n")
                               .toUtf8();

// What the program writes: a record's name inside the data folder, and an account's name. A
// line with anything else (words of a classmate's choosing, markup) is no notice.
bool Plain(const QString& text, const QRegularExpression& rule) {
    return rule.match(text).hasMatch();
}
const QRegularExpression& RecordRule() {
    static const QRegularExpression rule(QStringLiteral("^(?!.*\\.\\.)[A-Za-z0-9._/-]{1,64}$"));
    return rule;
}
const QRegularExpression& AccountRule() {
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9._@$\\\\-]{1,32}$"));
    return rule;
}

QString AccountName() {
    const uid_t uid = ::geteuid();
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
        const QString name = QString::fromLocal8Bit(found->pw_name);
        if (Plain(name, AccountRule())) {
            return name;
        }
    }
    return QString::number(uid);
}

bool Recent(const FreshCopyNotice& notice) {
    const QDate today = Today();
    return notice.date >= today.addDays(-kFreshCopyNoticeDays) && notice.date <= today.addDays(1);
}

struct ThisRun {
    std::mutex mutex;
    std::vector<std::pair<QString, FreshCopyNotice>> notices; // data folder, notice
};

ThisRun& Run() {
    static ThisRun run;
    return run;
}

QString FolderKey(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The notices of bytes that are recent, oldest first.
std::vector<FreshCopyNotice> NoticesOf(const QByteArray& bytes) {
    std::vector<FreshCopyNotice> notices;
    for (const QByteArray& line : bytes.split('\n')) {
        if (std::optional<FreshCopyNotice> notice = ParseFreshCopyNotice(line)) {
            if (Recent(*notice)) {
                notices.push_back(*notice);
            }
        }
    }
    return notices;
}

// The notice cut to its newest recent lines, in half the largest size, and the new line.
QByteArray Trimmed(const QByteArray& old, const QByteArray& line) {
    QByteArray kept;
    const std::vector<FreshCopyNotice> notices = NoticesOf(old);
    for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
        const QByteArray one = FreshCopyNoticeLine(*it);
        if (kept.size() + one.size() > kLargestFreshCopyNotice / 2) {
            break;
        }
        kept.prepend(one);
    }
    return kHeader + kept + line;
}

bool Write(const HeldFolder& folder, const QByteArray& line) {
    const QByteArray name = QFile::encodeName(kFreshCopyNoticeFile);
    struct stat st {};
    if (::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_size + line.size() > kLargestFreshCopyNotice) {
        // Cut under its lock, so that a notice another copy appends meanwhile waits and stays.
        switch (RewriteLocked(folder, kFreshCopyNoticeFile, kFreshCopyNoticeReadLimit,
                              [&line](const QByteArray& old) { return Trimmed(old, line); })) {
        case RewriteResult::Ok:
            return true;
        case RewriteResult::TooLarge:
            // Not the program's: nothing of it is worth keeping.
            return ReplaceFileAt(folder, kFreshCopyNoticeFile, kHeader + line, &st) ==
                   ReplaceResult::Ok;
        case RewriteResult::Missing:
            break; // gone meanwhile: made anew below
        default:
            return false;
        }
    }
    return AppendLocked(folder, kFreshCopyNoticeFile, line, true, kHeader).written;
}

} // namespace

QByteArray FreshCopyNoticeLine(const FreshCopyNotice& notice) {
    return (notice.date.toString(Qt::ISODate) + u' ' +
            notice.time.toString(QStringLiteral("HH:mm")) + u'\t' + notice.record + u'\t' +
            notice.account + QStringLiteral("\r\n"))
        .toUtf8();
}

std::optional<FreshCopyNotice> ParseFreshCopyNotice(const QByteArray& line) {
    const QList<QByteArray> fields = line.trimmed().split('\t');
    if (fields.size() != 3) {
        return std::nullopt;
    }
    const QList<QByteArray> when = fields[0].split(' ');
    FreshCopyNotice notice;
    if (when.size() == 2) {
        notice.date = QDate::fromString(QString::fromLatin1(when[0]), Qt::ISODate);
        notice.time = QTime::fromString(QString::fromLatin1(when[1]), QStringLiteral("HH:mm"));
    }
    notice.record = QString::fromUtf8(fields[1]);
    notice.account = QString::fromUtf8(fields[2]);
    if (!notice.date.isValid() || !notice.time.isValid() || !Plain(notice.record, RecordRule()) ||
        !Plain(notice.account, AccountRule())) {
        return std::nullopt;
    }
    return notice;
}

bool NoteFreshCopy(const QString& path) {
    const QTime now = QTime::currentTime();
    FreshCopyNotice notice{Today(), QTime(now.hour(), now.minute()), {}, AccountName()};
    const QString dataFolder = AppDir;
    const QString relative =
        dataFolder.isEmpty() ? QString() : QDir(dataFolder).relativeFilePath(path);
    if (!Plain(relative, RecordRule())) {
        return false; // no record of the data folder's
    }
    notice.record = relative;
    {
        constexpr std::size_t kMostKept = 64;
        ThisRun& run = Run();
        const std::lock_guard lock(run.mutex);
        if (run.notices.size() >= kMostKept) {
            run.notices.erase(run.notices.begin());
        }
        run.notices.emplace_back(FolderKey(dataFolder), notice);
    }
    const HeldFolder folder = HeldFolder::Open(dataFolder);
    if (folder.ok() && Write(folder, FreshCopyNoticeLine(notice))) {
        return true;
    }
    qWarning("the notice of the fresh copy of %s could not be written to %s", qUtf8Printable(path),
             qUtf8Printable(QDir(dataFolder).filePath(kFreshCopyNoticeFile)));
    return false;
}

std::vector<FreshCopyNotice> RecentFreshCopies(const QString& dataFolder) {
    const WholeRead read = ReadWholeFileAt(HeldFolder::Open(dataFolder), kFreshCopyNoticeFile,
                                           kFreshCopyNoticeReadLimit, nullptr, true);
    std::vector<FreshCopyNotice> notices =
        read.bytes ? NoticesOf(*read.bytes) : std::vector<FreshCopyNotice>();
    {
        ThisRun& run = Run();
        const std::lock_guard lock(run.mutex);
        const QString key = FolderKey(dataFolder);
        for (const auto& [folder, notice] : run.notices) {
            if (folder == key && Recent(notice)) {
                notices.push_back(notice);
            }
        }
    }
    // Oldest first, in the order written within a minute, each once: this run's own are mostly
    // in the notice already.
    std::stable_sort(notices.begin(), notices.end(), [](const auto& a, const auto& b) {
        return std::pair(a.date, a.time) < std::pair(b.date, b.time);
    });
    std::vector<FreshCopyNotice> once;
    for (const FreshCopyNotice& notice : notices) {
        bool seen = false;
        for (auto it = once.rbegin();
             it != once.rend() && it->date == notice.date && it->time == notice.time && !seen;
             ++it) {
            seen = *it == notice;
        }
        if (!seen) {
            once.push_back(notice);
        }
    }
    return once;
}

void ResetFreshCopiesForTesting() {
    ThisRun& run = Run();
    const std::lock_guard lock(run.mutex);
    run.notices.clear();
}

} // namespace Module1
