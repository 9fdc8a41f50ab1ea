/*
 * Turns answer files, with one comma-separated answer a line, into records for one child or
 * several. AnswerPathsOf finds the file that belongs to a child in each folder; ReadAnswerFiles
 * reads those files in turn against a budget; ReadOne loads the end of a file and passes its text
 * to ParseAnswers. Files and lines that can't be used are counted in the record and don't end the
 * reading. Answers that a file shares from its start with one read before are taken out again.
 * AnswerReading runs all this on its own thread and hands over the result under a mutex.
 */
#include "records/answer_reader.h"

#include "files/folder.h"
#include "records/answer_record.h"
#include "settings/class_list.h"
#include "settings/drill_kinds.h"
#include "settings/startup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // Borrows the line, which must outlive this object. A field that succeeds leaves at_ just past
    // its comma, ready for the next; after a failure at_ may stand anywhere, so no further field
    // may be read.
    Fields(const char* begin, const char* end) : at_(begin), end_(end) {}

    // Passes over any text, even none, but wants a comma after it, so it can't be used for the
    // last field.
    bool Skip() {
        while (at_ < end_ && *at_ != ',') {
            ++at_;
        }
        return Comma();
    }
    bool Date(const char* previous, std::int64_t& previousDay, std::int64_t& day) {
        // The length is tested first, so that the fixed positions 4, 7 and 10 lie inside the line.
        if (end_ - at_ < 11 || at_[4] != '-' || at_[7] != '-' || at_[10] != ',') {
            return false;
        }
        // Answers of one day stand together: the day is made once.
        if (previous == nullptr || std::memcmp(previous, at_, 10) != 0) {
            int y = 0, m = 0, d = 0;
            if (!Digits(at_, 4, y) || !Digits(at_ + 5, 2, m) || !Digits(at_ + 8, 2, d)) {
                return false;
            }
            // The digits alone would let through the 31st of a month with 30 days; QDate does not.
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
    // "01:02:03," gives 3723. A second of 60 is accepted, so 23:59:60 gives 86400, which is the
    // first second of the next day.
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
            // The length must exceed the name's by at least one, for the comma. Asking for that
            // comma keeps a name from matching a longer one that begins with it.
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
            // Tested after each digit, so n never passes 327689 and can't overflow however long
            // the number is. 32768 itself must get through here, because with a minus sign it is
            // the lowest value; without one it is refused below.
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
        // tenths holds whole seconds until the end: "12.3" gives 12, then 12 * 10 + 3 = 123, then
        // 12.3. Six digits at most keep that number below 10 million, which a float still holds
        // exactly; a seventh stands where the point must be and fails the line.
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
    // The caller has made sure that count characters are there. value is overwritten even when the
    // result is false.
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
        // Made once, at the first call; C++ guards this initialisation, so readings on several
        // threads may arrive together. The names are kept as UTF-8 because lines are compared byte
        // by byte.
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

// Asked only about a line that failed as an answer, so that a header isn't counted as unreadable.
// It matches with or without the mark in front; the line end has already been taken off.
bool IsHeader(QByteArrayView line) {
    static const QByteArray header = AnswerRecordHeader();
    const QByteArrayView bare = QByteArrayView(header).sliced(3).chopped(2); // no mark, no CR LF
    if (line.startsWith("\xEF\xBB\xBF")) {
        line = line.sliced(3);
    }
    return line == bare;
}

} // namespace

// Adds to what out already holds, which lets several files be read into one record.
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
        // Both line endings are taken. The test newline > at keeps an empty line from looking at
        // the byte before it.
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
        // The calls follow the order of the columns, and the first failure ends the chain. The
        // third and seventh columns are passed over unread, and an answer is stored only when all
        // nine fit.
        if (f.Date(previousDate, previousDay, day) && f.Time(time) && f.Skip() &&
            f.Kind(answer.kind) && f.Int16(answer.a) && f.Int16(answer.b) && f.Skip() &&
            f.Right(answer.right) && f.Seconds(answer.seconds)) {
            previousDate = lineStart;
            // Seconds counted from Julian day 0, with no time zone. Day 2460000 already gives
            // 212544000000, so this needs 64 bits.
            answer.stamp = day * kSecondsPerDay + time;
            out.answers.push_back(answer);
        } else if (!IsHeader(QByteArrayView(lineStart, lineEnd - lineStart))) {
            ++out.unreadable;
        }
    }
}

namespace {

// What one file of a reading was, to tell a file read twice.
struct FileRead {
    // Inode numbers repeat from one device to another; only the pair tells a file.
    dev_t device = 0;
    ino_t inode = 0;
    bool whole = false; // read from its start
    std::size_t first = 0;
    std::size_t end = 0; // its answers in the record
};

// Reads at most the last limit bytes and returns how many it got. A file that is missing or
// refused gives 0 and leaves out.files as it was, which is how ReadAnswerFiles notices it.
qint64 ReadOne(const QString& path, AnswerRecord& out, qint64 limit, FileRead& file) {
    const QFileInfo info(path);
    // The file is opened relative to the held folder, so the test for other writers and the open
    // concern the same folder even if the path changes in between. Where others can write, a
    // symbolic link is not followed.
    const HeldFolder folder = HeldFolder::Open(info.absolutePath());
    // Non-blocking, so a FIFO's open never waits for a writer; it is refused below.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                      (folder.ok() && folder.OthersCanWrite() ? O_NOFOLLOW : 0);
    const int fd =
        folder.ok() ? ::openat(folder.fd(), QFile::encodeName(info.fileName()).constData(), flags)
                    : -1;
    if (fd < 0) {
        // A child without a file yet is ordinary and isn't counted; other failures, such as
        // missing permission, are.
        if (errno != ENOENT && errno != ENOTDIR) {
            ++out.refusedFiles;
        }
        return 0;
    }
    struct stat st {};
    // Asked of the open descriptor, not the path, so that what is checked is what is read.
    // Folders, devices and FIFOs end here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ++out.refusedFiles;
        return 0;
    }
    const qint64 size = st.st_size;
    // The end of the file is kept, where the latest answers stand: 1000 bytes with a limit of 300
    // are read from 700.
    const qint64 from = std::max<qint64>(0, size - limit);
    QByteArray bytes(static_cast<qsizetype>(size - from), Qt::Uninitialized);
    qsizetype got = 0;
    // One read may bring less than asked, and a signal may interrupt it, so it goes on until the
    // buffer is full. A file that has shrunk meanwhile ends the loop early; the truncate below
    // then drops the bytes never filled.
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
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.whole = from == 0;
    file.first = out.answers.size();
    QByteArrayView text(bytes);
    if (from > 0) {
        // The first line read is a part of one: it starts after the first line end.
        ++out.cutFiles;
        const qsizetype newline = text.indexOf('\n');
        // A cut that falls exactly between two lines costs one whole line, as this case isn't told
        // apart. Without any line end nothing is left to parse.
        text = newline < 0 ? QByteArrayView() : text.sliced(newline + 1);
    }
    ParseAnswers(text, out);
    file.end = out.answers.size();
    return got;
}

// Comparing the floats exactly works because equal text goes through the same arithmetic.
bool SameAnswer(const FactAnswer& x, const FactAnswer& y) {
    return x.stamp == y.stamp && x.kind == y.kind && x.a == y.a && x.b == y.b &&
           x.right == y.right && x.seconds == y.seconds;
}

// How many of the last file's answers it holds from its start as a file read before did; the
// whole of them when it is that file under another path.
std::size_t SharedStart(const AnswerRecord& record, const std::vector<FileRead>& before,
                        const FileRead& last) {
    std::size_t shared = 0;
    for (const FileRead& earlier : before) {
        // The same file needs no comparing, so this holds even when one of the readings was cut.
        if (earlier.device == last.device && earlier.inode == last.inode) {
            return last.end - last.first;
        }
        // A cut reading doesn't begin with the file's first answer, so comparing from the start
        // would say nothing.
        if (!earlier.whole || !last.whole) {
            continue;
        }
        std::size_t n = 0;
        while (earlier.first + n < earlier.end && last.first + n < last.end &&
               SameAnswer(record.answers[earlier.first + n], record.answers[last.first + n])) {
            ++n;
        }
        // The largest, not the sum, as two earlier files may share the same answers. Against A B C
        // D, a file A B C E F shares 3, and E and F stay.
        shared = std::max(shared, n);
    }
    return shared;
}

AnswerRecord ReadAnswerFiles(const QStringList& paths, AnswerBudget& left, const ReadStop& stop) {
    AnswerRecord record;
    std::vector<FileRead> read;
    for (const QString& path : paths) {
        // Tested between files only, so a file once begun is read to its end. Paths left over are
        // counted without looking whether they exist.
        if (stop.Now() || left.files <= 0 || left.bytes <= 0) {
            ++record.leftOutFiles;
            continue;
        }
        const int before = record.files;
        const qint64 limit = std::min(left.bytes, kLargestAnswerFile);
        FileRead file;
        const qint64 bytes = ReadOne(path, record, limit, file);
        // Nothing was read, so the budget isn't charged.
        if (record.files == before) {
            continue;
        }
        --left.files;
        left.bytes -= bytes;
        const std::size_t shared = SharedStart(record, read, file);
        if (shared > 0) {
            // The newest file's answers stand at the end of the vector. Erasing there shifts only
            // its own remainder, and the index ranges of the files before stay right.
            const auto first = record.answers.begin() + static_cast<std::ptrdiff_t>(file.first);
            record.answers.erase(first, first + static_cast<std::ptrdiff_t>(shared));
            record.repeated += static_cast<int>(shared);
            file.end -= shared;
        }
        read.push_back(file);
    }
    if (record.files > 1) {
        // Each file is in the order answered; files of several machines are merged by time.
        std::stable_sort(
            record.answers.begin(), record.answers.end(),
            [](const FactAnswer& x, const FactAnswer& y) { return x.stamp < y.stamp; });
    }
    return record;
}

} // namespace

// Has no check for repeats: reading a file twice into the same record doubles its answers.
qint64 ReadAnswerFile(const QString& path, AnswerRecord& out, qint64 limit) {
    FileRead file;
    return ReadOne(path, out, limit, file);
}

// The numbers are those of the first folder's class list. The result has one list of paths for
// each number, in the same order; whether a file exists is left to the reading.
std::vector<QStringList> AnswerPathsOf(const std::vector<int>& numbers,
                                       const QStringList& folders) {
    std::vector<QStringList> paths(numbers.size());
    if (folders.isEmpty()) {
        return paths;
    }
    const std::vector<ClassMember> members = LoadClassList(WithTrailingSeparator(folders[0]));
    for (qsizetype f = 0; f < folders.size(); ++f) {
        const QDir folder(folders[f]);
        // A further folder's own list names its children itself.
        const std::vector<ClassMember> list =
            f == 0 ? std::vector<ClassMember>() : LoadClassList(WithTrailingSeparator(folders[f]));
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            int number = numbers[i];
            // Child 3 of the first folder may be number 7 in another: the name is looked up there
            // and 7's file is taken. Number 0 and a folder with no list keep the number as it is.
            if (number != 0 && !list.empty()) {
                const ClassMember* child = FindChild(members, number);
                const auto same =
                    child == nullptr
                        ? list.end()
                        : std::find_if(list.begin(), list.end(), [child](const ClassMember& m) {
                              return SameName(m.name, child->name);
                          });
                // A child missing from either list is skipped in this folder, since the bare
                // number could be another child's there.
                if (same == list.end()) {
                    continue;
                }
                number = same->number;
            }
            paths[i] << folder.filePath(number == 0 ? kAnswerRecordFile
                                                    : ChildAnswerFileName(number));
        }
    }
    return paths;
}

AnswerRecord ReadAnswersOf(int number, const QStringList& folders) {
    AnswerBudget budget;
    const ReadStop stop;
    return ReadAnswersOf(number, folders, budget, stop);
}

AnswerRecord ReadAnswersOf(int number, const QStringList& folders, AnswerBudget& left,
                           const ReadStop& stop) {
    // front() is always there: one number gives one list, though an empty one when there are no
    // folders.
    return ReadAnswerFiles(AnswerPathsOf({number}, folders).front(), left, stop);
}

// The budget is shared and spent in the order of numbers, so when it runs low the later children
// lose files first. Each number still gets its record.
std::vector<AnswerRecord> ReadAnswersOfEach(const std::vector<int>& numbers,
                                            const QStringList& folders, AnswerBudget& left,
                                            const ReadStop& stop) {
    std::vector<AnswerRecord> records;
    records.reserve(numbers.size());
    for (const QStringList& paths : AnswerPathsOf(numbers, folders)) {
        records.push_back(ReadAnswerFiles(paths, left, stop));
    }
    return records;
}

AnswerReading::AnswerReading(std::vector<int> numbers, QStringList folders, AnswerBudget budget,
                             std::function<void()> finished)
    : numbers_(std::move(numbers)), folders_(std::move(folders)), budget_(budget),
      finished_(std::move(finished)) {
    // Started in the body, when the members set above are ready. The thread works through this, so
    // the object must stay in place until it is joined.
    thread_ = std::thread([this] {
        stop_.deadlineMs = budget_.milliseconds > 0 ? SteadyMs() + budget_.milliseconds : 0;
        std::vector<AnswerRecord> records = ReadAnswersOfEach(numbers_, folders_, budget_, stop_);
        {
            // Both change under one lock: whoever sees done_ set also finds the records. The lock
            // is released before the callback, which may therefore call Finished or Take.
            const std::lock_guard lock(mutex_);
            records_ = std::move(records);
            done_ = true;
        }
        doneCondition_.notify_all();
        if (finished_) {
            // Runs on the reading thread, so it must not destroy this object: the destructor joins
            // that same thread.
            finished_();
        }
    });
}

// Cancelling first shortens the wait to the file in hand. The join is needed because the thread
// uses the members. A cancelled reading still calls finished_, so that callback has to cope with
// running while the destructor waits.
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

// The condition also covers a reading that ended before the call and a wake-up without cause.
// False means the time ran out first.
bool AnswerReading::Wait(int milliseconds) {
    std::unique_lock lock(mutex_);
    return doneCondition_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [this] { return done_; });
}

// Moves the records out, so a second call gives none. Called too early it also gives none, and the
// later result is not lost.
std::vector<AnswerRecord> AnswerReading::Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
}

} // namespace Module1
