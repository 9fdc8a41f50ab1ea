#include "records/answer_reader.h"

#include "records/answer_record.h"
#include "settings/drill_kinds.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Module1 {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Reads fields left to right from one line; any field out of its shape fails the line.
class Fields {
public:
    Fields(const char* begin, const char* end) : at_(begin), end_(end) {}

    bool Skip() {
        while (at_ < end_ && *at_ != ',') {
            ++at_;
        }
        return Comma();
    }
    bool Date(const char* previous, std::int64_t& previousDay, std::int64_t& day) {
        if (end_ - at_ < 11 || at_[4] != '-' || at_[7] != '-' || at_[10] != ',') {
            return false;
        }
        // Answers of one day stand together: the day is made once.
        if (previous == nullptr || std::memcmp(previous, at_, 10) != 0) {
            int y = 0, m = 0, d = 0;
            if (!Digits(at_, 4, y) || !Digits(at_ + 5, 2, m) || !Digits(at_ + 8, 2, d)) {
                return false;
            }
            const QDate date(y, m, d);
            if (!date.isValid()) {
                return false;
            }
            previousDay = date.toJulianDay();
        }
        day = previousDay;
        at_ += 11;
        return true;
    }
    bool Time(std::int64_t& seconds) {
        int h = 0, m = 0, s = 0;
        if (end_ - at_ < 9 || at_[2] != ':' || at_[5] != ':' || at_[8] != ',' ||
            !Digits(at_, 2, h) || !Digits(at_ + 3, 2, m) || !Digits(at_ + 6, 2, s) || h > 23 ||
            m > 59 || s > 60) {
            return false;
        }
        seconds = h * 3600 + m * 60 + s;
        at_ += 9;
        return true;
    }
    bool Kind(std::int16_t& code) {
        for (const auto& [name, kind] : Names()) {
            if (end_ - at_ > name.size() && std::memcmp(at_, name.constData(), name.size()) == 0 &&
                at_[name.size()] == ',') {
                code = kind;
                at_ += name.size() + 1;
                return true;
            }
        }
        return false;
    }
    bool Int16(std::int16_t& value) {
        const bool negative = at_ < end_ && *at_ == '-';
        if (negative) {
            ++at_;
        }
        int n = 0;
        int digits = 0;
        for (; at_ < end_ && *at_ >= '0' && *at_ <= '9'; ++at_, ++digits) {
            n = n * 10 + (*at_ - '0');
            if (n > 32768) {
                return false;
            }
        }
        n = negative ? -n : n;
        if (digits == 0 || n > 32767) {
            return false;
        }
        value = static_cast<std::int16_t>(n);
        return Comma();
    }
    bool Right(bool& right) {
        if (end_ - at_ < 2 || (*at_ != '0' && *at_ != '1') || at_[1] != ',') {
            return false;
        }
        right = *at_ == '1';
        at_ += 2;
        return true;
    }
    // "12.3": the rest of the line.
    bool Seconds(float& seconds) {
        int tenths = 0;
        int digits = 0;
        for (; at_ < end_ && *at_ >= '0' && *at_ <= '9' && digits < 6; ++at_, ++digits) {
            tenths = tenths * 10 + (*at_ - '0');
        }
        if (digits == 0 || end_ - at_ != 2 || at_[0] != '.' || at_[1] < '0' || at_[1] > '9') {
            return false;
        }
        seconds = static_cast<float>(tenths * 10 + (at_[1] - '0')) / 10.0F;
        return true;
    }

private:
    bool Comma() {
        if (at_ >= end_ || *at_ != ',') {
            return false;
        }
        ++at_;
        return true;
    }
    static bool Digits(const char* p, int count, int& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (p[i] < '0' || p[i] > '9') {
                return false;
            }
            value = value * 10 + (p[i] - '0');
        }
        return true;
    }
    struct KindName {
        QByteArray name;
        std::int16_t code;
    };
    static const std::array<KindName, kDrillKinds.size()>& Names() {
        static const std::array<KindName, kDrillKinds.size()> names = [] {
            std::array<KindName, kDrillKinds.size()> all{};
            for (std::size_t i = 0; i < kDrillKinds.size(); ++i) {
                all[i] = {kDrillKinds[i].name.toUtf8(), kDrillKinds[i].code};
            }
            return all;
        }();
        return names;
    }

    const char* at_;
    const char* end_;
};

bool IsHeader(QByteArrayView line) {
    static const QByteArray header = AnswerRecordHeader();
    const QByteArrayView bare = QByteArrayView(header).sliced(3).chopped(2); // no mark, no CR LF
    if (line.startsWith("\xEF\xBB\xBF")) {
        line = line.sliced(3);
    }
    return line == bare;
}

} // namespace

void ParseAnswers(QByteArrayView text, AnswerRecord& out) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const char* previousDate = nullptr;
    std::int64_t previousDay = 0;
    while (at < end) {
        const char* newline = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (newline == nullptr) {
            break; // an answer still being written
        }
        const char* lineEnd = newline > at && newline[-1] == '\r' ? newline - 1 : newline;
        const char* lineStart = at;
        at = newline + 1;
        if (lineEnd == lineStart) {
            continue;
        }
        FactAnswer answer;
        std::int64_t day = 0;
        std::int64_t time = 0;
        Fields f(lineStart, lineEnd);
        if (f.Date(previousDate, previousDay, day) && f.Time(time) && f.Skip() &&
            f.Kind(answer.kind) && f.Int16(answer.a) && f.Int16(answer.b) && f.Skip() &&
            f.Right(answer.right) && f.Seconds(answer.seconds)) {
            previousDate = lineStart;
            answer.stamp = day * kSecondsPerDay + time;
            out.answers.push_back(answer);
        } else if (!IsHeader(QByteArrayView(lineStart, lineEnd - lineStart))) {
            ++out.unreadable;
        }
    }
}

qint64 ReadAnswerFile(const QString& path, AnswerRecord& out, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so a FIFO's open never waits for a writer; it is refused below.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            ++out.refusedFiles;
        }
        return 0;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ++out.refusedFiles;
        return 0;
    }
    const qint64 size = st.st_size;
    const qint64 from = std::max<qint64>(0, size - limit);
    QByteArray bytes(static_cast<qsizetype>(size - from), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got,
                                  static_cast<std::size_t>(bytes.size() - got), from + got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    ++out.files;
    QByteArrayView text(bytes);
    if (from > 0) {
        // The first line read is a part of one: it starts after the first line end.
        ++out.cutFiles;
        const qsizetype newline = text.indexOf('\n');
        text = newline < 0 ? QByteArrayView() : text.sliced(newline + 1);
    }
    ParseAnswers(text, out);
    return got;
}

AnswerRecord ReadAnswersOf(int number, const QStringList& folders) {
    AnswerBudget budget;
    const ReadStop stop;
    return ReadAnswersOf(number, folders, budget, stop);
}

AnswerRecord ReadAnswersOf(int number, const QStringList& folders, AnswerBudget& left,
                           const ReadStop& stop) {
    AnswerRecord record;
    const QString name = number == 0 ? kAnswerRecordFile : ChildAnswerFileName(number);
    for (const QString& folder : folders) {
        if (stop.Now() || left.files <= 0 || left.bytes <= 0) {
            ++record.leftOutFiles;
            continue;
        }
        const int before = record.files;
        const qint64 limit = std::min(left.bytes, kLargestAnswerFile);
        const qint64 read = ReadAnswerFile(QDir(folder).filePath(name), record, limit);
        if (record.files > before) {
            --left.files;
            left.bytes -= read;
        }
    }
    if (record.files > 1) {
        // Each file is in the order answered; files of several machines are merged by time.
        std::stable_sort(
            record.answers.begin(), record.answers.end(),
            [](const FactAnswer& x, const FactAnswer& y) { return x.stamp < y.stamp; });
    }
    return record;
}

AnswerReading::AnswerReading(std::vector<int> numbers, QStringList folders, AnswerBudget budget,
                             std::function<void()> finished)
    : numbers_(std::move(numbers)), folders_(std::move(folders)), budget_(budget),
      finished_(std::move(finished)) {
    thread_ = std::thread([this] {
        stop_.deadlineMs = budget_.milliseconds > 0 ? SteadyMs() + budget_.milliseconds : 0;
        std::vector<AnswerRecord> records;
        records.reserve(numbers_.size());
        for (const int number : numbers_) {
            records.push_back(ReadAnswersOf(number, folders_, budget_, stop_));
        }
        {
            const std::lock_guard lock(mutex_);
            records_ = std::move(records);
            done_ = true;
        }
        doneCondition_.notify_all();
        if (finished_) {
            finished_();
        }
    });
}

AnswerReading::~AnswerReading() {
    stop_.cancelled.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool AnswerReading::Finished() const {
    const std::lock_guard lock(mutex_);
    return done_;
}

bool AnswerReading::Wait(int milliseconds) {
    std::unique_lock lock(mutex_);
    return doneCondition_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [this] { return done_; });
}

std::vector<AnswerRecord> AnswerReading::Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
}

} // namespace Module1
