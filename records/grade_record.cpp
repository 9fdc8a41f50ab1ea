#include "records/grade_record.h"

#include "files/cp932.h"
#include "files/folder.h"
#include "files/locked_append.h"
#include "files/whole_file.h"
#include "records/child_record.h"
#include "records/fresh_copy_notice.h"
#include "settings/data_folder.h"
#include "settings/settings_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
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

const char* Reason(int error) {
    switch (error) {
    case EINVAL:
        return "not a regular file";
    case ELOOP:
        return "a link, or a second name of a file of another group, refused in a shared folder";
    case EFBIG:
        return "a second name of a file too large to copy, refused in a shared folder";
    default:
        return std::strerror(error);
    }
}

} // namespace

bool AppendBytesAt(const HeldFolder& folder, const QString& name, const QByteArray& bytes,
                   bool createIfMissing, const QByteArray& headerIfEmpty, const char* what,
                   const std::function<bool()>& mayWrite, bool* held) {
    const QString path = QDir(folder.path()).filePath(name);
    const QByteArray shown = QFile::encodeName(path);
    const AppendOutcome outcome =
        AppendLocked(folder, name, bytes, createIfMissing, headerIfEmpty, mayWrite);
    if (held != nullptr) {
        *held = outcome.held;
    }
    if (outcome.held) {
        return false;
    }
    if (outcome.freshCopy) {
        qWarning("%s %s had a second name; a fresh copy took its place, and the other name gets "
                 "nothing more",
                 what, shown.constData());
        NoteFreshCopy(path);
    }
    if (outcome.unlocked) {
        qWarning("%s: %s stayed locked; appended without the lock", what, shown.constData());
    }
    if (!outcome.written) {
        qWarning("%s not written: %s: %s", what, shown.constData(),
                 outcome.partial ? "only part of the line could be written"
                                 : Reason(outcome.error));
    }
    return outcome.written;
}

bool AppendBytesToFile(const QString& path, const QByteArray& bytes, bool createIfMissing,
                       const QByteArray& headerIfEmpty, const char* what) {
    const QFileInfo info(path);
    return AppendBytesAt(HeldFolder::Open(info.absolutePath()), info.fileName(), bytes,
                         createIfMissing, headerIfEmpty, what);
}

bool AppendLineAt(const HeldFolder& folder, const QString& name, const QString& line,
                  bool createIfMissing, const std::function<bool()>& mayWrite, bool* held) {
    QString oneLine = line;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return AppendBytesAt(folder, name, EncodeLine(oneLine) + "\r\n", createIfMissing, {},
                         "grade record", mayWrite, held);
}

bool AppendLineToFile(const QString& path, const QString& line, bool createIfMissing) {
    const QFileInfo info(path);
    return AppendLineAt(HeldFolder::Open(info.absolutePath()), info.fileName(), line,
                        createIfMissing);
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

GradeRecordState CheckRecordAt(const HeldFolder& folder, const QString& name) {
    AppendTarget target;
    const Fd fd(OpenForAppendingAt(folder, name, false, &target));
    if (fd.ok()) {
        if (!target.secondName) {
            return GradeRecordState::Writable;
        }
        // The next line copies it first, unless it is too large to copy.
        return target.status.st_size > kLargestFreshCopy ? GradeRecordState::NotWritable
                                                         : GradeRecordState::SecondName;
    }
    return errno == ENOENT ? GradeRecordState::Missing : GradeRecordState::NotWritable;
}

GradeRecordState CheckGradeRecord() {
    return CheckRecordAt(HeldFolder::Open(AppDir), kGradeRecordFile);
}

void ResetGradeState() {
    LastScore = 0;
    GradeRecord = {};
}

} // namespace Module1
