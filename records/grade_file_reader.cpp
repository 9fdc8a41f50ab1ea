#include "records/grade_file_reader.h"

#include "files/cp932.h"
#include "files/folder.h"
#include "records/grade_record.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Module1 {

namespace {

// Far longer than any line the drills write (a generation error with a whole settings title).
constexpr qsizetype kMaxLineBytes = 64 * 1024;
constexpr qsizetype kReadStep = 256 * 1024;
// A drill line: the date and title fields, the tab, a short result and CR LF.
constexpr qint64 kShortestLineBytes = Module1::kDateWidth + Module1::kTitleWidth + 1 + 3 + 2;
// Different lines after their dates that a reader keeps parsed: a class's record has a few
// hundred; a file of nothing but different lines starts the store afresh when it is full.
constexpr std::size_t kMostParsedTails = 4096;

// A read that a signal interrupted is tried again.
qint64 ReadSome(int fd, char* into, qint64 size, qint64 at) {
    for (;;) {
        const ssize_t n = at < 0 ? ::read(fd, into, static_cast<std::size_t>(size))
                                 : ::pread(fd, into, static_cast<std::size_t>(size), at);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

quint64 Mix(quint64 hash, quint64 word) {
    hash = (hash ^ word) * 0x9FB21C651E98DF25ULL;
    return hash ^ (hash >> 29);
}

bool AsciiBytes(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool ReadStop::Now() const {
    return cancelled.load(std::memory_order_relaxed) ||
           (deadlineMs > 0 && SteadyMs() >= deadlineMs);
}

// Eight bytes at a time, enough to tell that bytes already read were changed in place.
void GradeFileReader::Hash::More(QByteArrayView bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (partialBytes > 0 && partialBytes < 8 && at < end) {
        partial |= quint64{static_cast<unsigned char>(*at++)} << (8 * partialBytes++);
    }
    if (partialBytes == 8) {
        value = Mix(value, partial);
        partial = 0;
        partialBytes = 0;
    }
    for (; end - at >= 8; at += 8) {
        quint64 word = 0;
        std::memcpy(&word, at, 8);
        value = Mix(value, word);
    }
    while (at < end) {
        partial |= quint64{static_cast<unsigned char>(*at++)} << (8 * partialBytes++);
    }
}

quint64 GradeFileReader::Hash::Final() const {
    return Mix(Mix(value, partial), static_cast<quint64>(partialBytes));
}

GradeFileReader::GradeFileReader(QString path)
    : path_(std::move(path)), lines_(std::make_shared<GradeLines>()) {}

qint64 GradeFileReader::Now() const {
    return clock_ ? clock_() : SteadyMs();
}

GradeLines& GradeFileReader::Writable() {
    // A snapshot handed out keeps its lines: the reader goes on with a copy of its own.
    if (lines_.use_count() > 1) {
        lines_ = std::make_shared<GradeLines>(*lines_);
    }
    return *lines_;
}

void GradeFileReader::StartOver() {
    if (offset_ > 0 || !lines_->lines.empty() || lines_->unreadable > 0) {
        ++generation_;
    }
    lines_ = std::make_shared<GradeLines>();
    offset_ = 0;
    hash_ = {};
    complete_ = true;
    skipping_ = false;
    pendingBytes_ = 0;
    takenTail_.reset();
}

bool GradeFileReader::SamePrefix(int fd) const {
    QByteArray step(static_cast<qsizetype>(std::min<qint64>(kReadStep, offset_)),
                    Qt::Uninitialized);
    Hash hash;
    for (qint64 at = 0; at < offset_;) {
        const qint64 want = std::min<qint64>(step.size(), offset_ - at);
        const qint64 n = ReadSome(fd, step.data(), want, at);
        if (n <= 0) {
            return false;
        }
        hash.More(QByteArrayView(step.constData(), n));
        at += n;
    }
    return hash == hash_;
}

void GradeFileReader::Consume(QByteArrayView bytes) {
    hash_.More(bytes);
    offset_ += bytes.size();
}

void GradeFileReader::ParseLines(QByteArrayView bytes) {
    // Code page 932 never uses the LF byte inside a character, so cutting at it is safe.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            end = bytes.size();
        }
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        AddLine(line);
        start = end + 1;
    }
}

void GradeFileReader::AddLine(QByteArrayView bytes) {
    GradeLines& into = Writable();
    // A date field of ASCII bytes is as many characters, and what follows it decodes alone;
    // a generation error's kind is never ASCII, so such a line is a drill line or none.
    const QByteArrayView dateField = bytes.first(std::min<qsizetype>(bytes.size(), kDateWidth));
    if (dateField.size() < kDateWidth || !AsciiBytes(dateField)) {
        if (auto parsed = ParseGradeLine(DecodeCp932(bytes))) {
            into.lines.push_back(*parsed);
        } else {
            ++into.unreadable;
        }
        return;
    }
    if (lastDateField_ != std::string_view(dateField.data(), dateField.size())) {
        lastDateField_.assign(dateField.data(), static_cast<std::size_t>(dateField.size()));
        lastDate_ = ParseGradeDate(QString::fromLatin1(dateField.data(), dateField.size()));
    }
    if (!lastDate_.isValid()) {
        ++into.unreadable;
        return;
    }
    const QByteArrayView tail = bytes.sliced(kDateWidth);
    const std::string_view key(tail.data(), static_cast<std::size_t>(tail.size()));
    auto found = parsedTails_.find(key);
    if (found == parsedTails_.end()) {
        if (parsedTails_.size() >= kMostParsedTails) {
            parsedTails_.clear();
        }
        const QString line =
            QString::fromLatin1(dateField.data(), dateField.size()) + DecodeCp932(tail);
        found = parsedTails_.emplace(std::string(key), ParseGradeLine(line)).first;
    }
    if (!found->second) {
        ++into.unreadable;
        return;
    }
    GradeLine line = *found->second;
    line.SetDate(lastDate_);
    into.lines.push_back(line);
}

bool GradeFileReader::Read(qint64 maxBytes, const ReadStop* stop) {
    const RecordState before = state_;
    const std::size_t linesBefore = lines_->lines.size();
    const int unreadableBefore = lines_->unreadable;
    const auto finish = [&](RecordState state) {
        state_ = state;
        if (state != RecordState::Read && state != RecordState::Stopped) {
            StartOver();
            identity_ = {};
        }
        return state_ != before || lines_->lines.size() != linesBefore ||
               lines_->unreadable != unreadableBefore;
    };
    // Without blocking: a FIFO in the file's place would otherwise wait for a writer. In a
    // folder others can write a link is not followed, as no line is ever written through one
    // there: a classmate's link would show another child's lines as this child's.
    const QFileInfo place(path_);
    const HeldFolder folder = HeldFolder::Open(place.absolutePath());
    const int follow = folder.ok() && folder.OthersCanWrite() ? O_NOFOLLOW : 0;
    const Fd fd(folder.ok() ? ::openat(folder.fd(), QFile::encodeName(place.fileName()).constData(),
                                       O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | follow)
                            : -1);
    if (fd.get() < 0) {
        const int error = folder.ok() ? errno : folder.error();
        return finish(error == ENOENT || error == ENOTDIR ? RecordState::Missing
                      : error == ELOOP                    ? RecordState::NotRegular
                                                          : RecordState::Unreadable);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return finish(RecordState::Unreadable);
    }
    if (!S_ISREG(st.st_mode)) {
        return finish(RecordState::NotRegular);
    }
    if (st.st_size > kMaxRecordBytes) {
        return finish(RecordState::TooLarge);
    }
    if (st.st_size > maxBytes) {
        return finish(RecordState::LeftOut);
    }
    const Stat now{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                   static_cast<qint64>(st.st_size),
                   static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
    bool linesChanged = false;
    const bool wasRead = state_ == RecordState::Read || state_ == RecordState::Stopped;
    if (!wasRead || now.device != identity_.device || now.inode != identity_.inode) {
        StartOver();
        linesChanged = wasRead;
    } else if (now != identity_) {
        if (takenTail_ && now.size > offset_) {
            // The unfinished line goes on after all: read it again as it now stands.
            GradeLines& lines = Writable();
            if (takenTail_->parsed) {
                lines.lines.pop_back();
            } else {
                --lines.unreadable;
            }
            offset_ = takenTail_->offset;
            hash_ = takenTail_->hash;
            takenTail_.reset();
            linesChanged = true; // a line changed, whatever the count says
        }
        if (now.size < offset_ || !SamePrefix(fd.get())) {
            StartOver();
            linesChanged = true;
        }
    } else if (pendingBytes_ == 0 && complete_) {
        return finish(RecordState::Read);
    }
    identity_ = now;
    complete_ = false;

    if (::lseek(fd.get(), offset_, SEEK_SET) != offset_) {
        return finish(RecordState::Unreadable);
    }
    // A whole record read at once gets room for every line: no growth by copies that leave
    // holes behind, and pages that no line fills are never touched. Lines added later grow it
    // as a vector grows.
    if (offset_ == 0) {
        Writable().lines.reserve(static_cast<std::size_t>(now.size / kShortestLineBytes + 1));
    }
    QByteArray step(kReadStep, Qt::Uninitialized);
    QByteArray carry;
    qint64 total = offset_;
    for (;;) {
        if (stop != nullptr && stop->Now()) {
            // What was read stays; the unfinished part is read again next time.
            finish(RecordState::Stopped);
            return true;
        }
        const qint64 n = ReadSome(fd.get(), step.data(), step.size(), -1);
        if (n < 0) {
            return finish(RecordState::Unreadable);
        }
        if (n == 0) {
            break;
        }
        total += n;
        if (total > kMaxRecordBytes) {
            return finish(RecordState::TooLarge);
        }
        QByteArrayView data(step.constData(), n);
        if (skipping_) {
            const qsizetype end = data.indexOf('\n');
            if (end < 0) {
                Consume(data);
                continue;
            }
            Consume(data.first(end + 1));
            data = data.sliced(end + 1);
            skipping_ = false;
        }
        carry.append(data);
        const qsizetype last = carry.lastIndexOf('\n');
        if (last >= 0) {
            const QByteArrayView whole(carry.constData(), last + 1);
            ParseLines(whole);
            Consume(whole);
            carry.remove(0, last + 1);
        }
        if (carry.size() > kMaxLineBytes) {
            ++Writable().unreadable;
            Consume(carry);
            carry.clear();
            skipping_ = true;
        }
    }
    complete_ = true;
    if (carry.isEmpty()) {
        pendingBytes_ = 0;
    } else if (carry.size() == pendingBytes_ && Now() - pendingSince_ >= kSettleMs) {
        const int unreadable = lines_->unreadable;
        takenTail_ = TakenTail{offset_, hash_, false};
        ParseLines(carry);
        takenTail_->parsed = lines_->unreadable == unreadable;
        Consume(carry);
        pendingBytes_ = 0;
    } else if (carry.size() != pendingBytes_) {
        pendingBytes_ = carry.size();
        pendingSince_ = Now();
    }
    return finish(RecordState::Read) || linesChanged;
}

} // namespace Module1
