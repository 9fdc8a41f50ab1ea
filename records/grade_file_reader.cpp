#include "records/grade_file_reader.h"

#include "files/cp932.h"
#include "records/grade_record.h"

#include <QFile>
#include <cerrno>
#include <chrono>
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

// FNV-1a: enough to tell that bytes already read were changed in place.
constexpr quint64 kHashStart = 14695981039346656037ULL;
quint64 HashMore(quint64 hash, QByteArrayView bytes) {
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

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

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

GradeFileReader::GradeFileReader(QString path) : path_(std::move(path)) {}

qint64 GradeFileReader::Now() const {
    if (clock_) {
        return clock_();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void GradeFileReader::StartOver() {
    if (offset_ > 0 || !lines_.lines.empty() || lines_.unreadable > 0) {
        ++generation_;
    }
    lines_ = {};
    offset_ = 0;
    hash_ = kHashStart;
    skipping_ = false;
    pendingBytes_ = 0;
    takenTail_.reset();
}

bool GradeFileReader::SamePrefix(int fd) const {
    QByteArray step(static_cast<qsizetype>(std::min<qint64>(kReadStep, offset_)),
                    Qt::Uninitialized);
    quint64 hash = kHashStart;
    for (qint64 at = 0; at < offset_;) {
        const qint64 want = std::min<qint64>(step.size(), offset_ - at);
        const qint64 n = ReadSome(fd, step.data(), want, at);
        if (n <= 0) {
            return false;
        }
        hash = HashMore(hash, QByteArrayView(step.constData(), n));
        at += n;
    }
    return hash == hash_;
}

void GradeFileReader::Consume(QByteArrayView bytes) {
    hash_ = HashMore(hash_, bytes);
    offset_ += bytes.size();
}

void GradeFileReader::ParseLines(QByteArrayView bytes) {
    ForEachLine(Module1::DecodeCp932(bytes), [this](QStringView line) {
        std::optional<GradeLine> parsed = ParseGradeLine(line);
        if (!parsed) {
            ++lines_.unreadable;
            return;
        }
        lines_.lines.push_back(std::move(*parsed));
    });
}

bool GradeFileReader::Read() {
    const RecordState before = state_;
    const std::size_t linesBefore = lines_.lines.size();
    const int unreadableBefore = lines_.unreadable;
    const auto finish = [&](RecordState state) {
        state_ = state;
        if (state != RecordState::Read) {
            StartOver();
            identity_ = {};
        }
        return state_ != before || lines_.lines.size() != linesBefore ||
               lines_.unreadable != unreadableBefore;
    };
    // Without blocking: a FIFO in the file's place would otherwise wait for a writer.
    const Fd fd(
        ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        return finish(RecordState::Missing);
    }
    if (!S_ISREG(st.st_mode)) {
        return finish(RecordState::NotRegular);
    }
    if (st.st_size > kMaxRecordBytes) {
        return finish(RecordState::TooLarge);
    }
    const Identity now{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                       static_cast<qint64>(st.st_size),
                       static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
    bool linesChanged = false;
    if (state_ != RecordState::Read || now.device != identity_.device ||
        now.inode != identity_.inode) {
        StartOver();
        linesChanged = before == RecordState::Read;
    } else if (now != identity_) {
        if (takenTail_ && now.size > offset_) {
            // The unfinished line goes on after all: read it again as it now stands.
            if (takenTail_->parsed) {
                lines_.lines.pop_back();
            } else {
                --lines_.unreadable;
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
    } else if (pendingBytes_ == 0) {
        return finish(RecordState::Read);
    }
    identity_ = now;

    if (::lseek(fd.get(), offset_, SEEK_SET) != offset_) {
        return finish(RecordState::Missing);
    }
    // A whole record read at once gets room for every line: no growth by copies that leave
    // holes behind, and pages that no line fills are never touched. Lines added later grow it
    // as a vector grows.
    if (offset_ == 0) {
        lines_.lines.reserve(static_cast<std::size_t>(now.size / kShortestLineBytes + 1));
    }
    QByteArray step(kReadStep, Qt::Uninitialized);
    QByteArray carry;
    qint64 total = offset_;
    for (;;) {
        const qint64 n = ReadSome(fd.get(), step.data(), step.size(), -1);
        if (n <= 0) {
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
        // Code page 932 never uses the LF byte inside a character, so cutting at it is safe.
        const qsizetype last = carry.lastIndexOf('\n');
        if (last >= 0) {
            const QByteArrayView whole(carry.constData(), last + 1);
            ParseLines(whole);
            Consume(whole);
            carry.remove(0, last + 1);
        }
        if (carry.size() > kMaxLineBytes) {
            ++lines_.unreadable;
            Consume(carry);
            carry.clear();
            skipping_ = true;
        }
    }
    if (carry.isEmpty()) {
        pendingBytes_ = 0;
    } else if (carry.size() == pendingBytes_ && Now() - pendingSince_ >= kSettleMs) {
        const int unreadable = lines_.unreadable;
        takenTail_ = TakenTail{offset_, hash_, false};
        ParseLines(carry);
        takenTail_->parsed = lines_.unreadable == unreadable;
        Consume(carry);
        pendingBytes_ = 0;
    } else if (carry.size() != pendingBytes_) {
        pendingBytes_ = carry.size();
        pendingSince_ = Now();
    }
    return finish(RecordState::Read) || linesChanged;
}

} // namespace Module1
