// Follows a grade record through whatever happens to it, as the teacher's desk follows another
// machine's record: bytes appended in pieces, the file replaced, shortened or changed in place,
// removed, put back as a folder or a FIFO, grown past the limit, a last line left unfinished
// until it settles. The input is a script of such steps. Whenever the record has stood still for
// the settling time, the follower holds exactly what a fresh reader reads from the file, and,
// while no line is longer than a reader holds, what the parser makes of the whole text.

#include "files/cp932.h"
#include "fuzz/fuzz_check.h"
#include "records/grade_file_reader.h"
#include "records/grade_parse.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Module1::GradeFileReader;
using Module1::RecordState;

// Longer than the reader holds of one line, shorter than its reading step.
constexpr qsizetype kOverlongLine = 70 * 1024;

struct Script {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    // A length byte and that many bytes (fewer at the end of the script).
    QByteArray Bytes() {
        const std::size_t n = std::min<std::size_t>(Byte(), size - at);
        QByteArray bytes(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(n));
        at += n;
        return bytes;
    }
};

// The record at path, and what it holds while it is a regular file.
class Record {
public:
    explicit Record(QString path) : path_(std::move(path)), name_(QFile::encodeName(path_)) {}

    enum class Kind { Missing, Regular, Folder, Fifo, TooLarge };
    Kind kind() const { return kind_; }
    const QByteArray& content() const { return content_; }

    void Append(const QByteArray& bytes) {
        MakeRegular();
        const int fd = ::open(name_.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        FUZZ_CHECK(fd >= 0);
        FUZZ_CHECK(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
                   bytes.size());
        ::close(fd);
        content_ += bytes;
        Touch();
    }
    // A new file renamed over the record, as an editor saves.
    void Replace(const QByteArray& bytes) {
        Clear();
        const QByteArray temporary = name_ + ".new";
        Write(temporary, bytes);
        FUZZ_CHECK(::rename(temporary.constData(), name_.constData()) == 0);
        kind_ = Kind::Regular;
        content_ = bytes;
        Touch();
    }
    void Shorten(std::uint8_t part) {
        MakeRegular();
        const qsizetype size = content_.size() * part / 256;
        FUZZ_CHECK(::truncate(name_.constData(), size) == 0);
        content_.truncate(size);
        Touch();
    }
    // Written over the bytes at a place in the file, the file as long as it must be.
    void Change(std::uint8_t where, const QByteArray& bytes) {
        MakeRegular();
        const qsizetype at = content_.size() * where / 256;
        const int fd = ::open(name_.constData(), O_WRONLY | O_CLOEXEC);
        FUZZ_CHECK(fd >= 0);
        FUZZ_CHECK(::pwrite(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), at) ==
                   bytes.size());
        ::close(fd);
        if (content_.size() < at + bytes.size()) {
            content_.resize(at + bytes.size());
        }
        std::copy(bytes.begin(), bytes.end(), content_.begin() + at);
        Touch();
    }
    void Remove() { Clear(); }
    void MakeFolder() {
        Clear();
        FUZZ_CHECK(::mkdir(name_.constData(), 0700) == 0);
        kind_ = Kind::Folder;
    }
    void MakeFifo() {
        Clear();
        FUZZ_CHECK(::mkfifo(name_.constData(), 0600) == 0);
        kind_ = Kind::Fifo;
    }
    // A sparse file past the largest record a reader takes.
    void MakeTooLarge() {
        MakeRegular();
        FUZZ_CHECK(::truncate(name_.constData(), GradeFileReader::kMaxRecordBytes + 1) == 0);
        kind_ = Kind::TooLarge;
        content_.clear();
        Touch();
    }
    bool HasOverlongLine() const {
        qsizetype start = 0;
        while (start < content_.size()) {
            qsizetype end = content_.indexOf('\n', start);
            if (end < 0) {
                end = content_.size();
            }
            if (end - start > 64 * 1024) {
                return true;
            }
            start = end + 1;
        }
        return false;
    }

private:
    void Clear() {
        if (kind_ == Kind::Folder) {
            FUZZ_CHECK(::rmdir(name_.constData()) == 0);
        } else if (kind_ != Kind::Missing) {
            FUZZ_CHECK(::unlink(name_.constData()) == 0);
        }
        kind_ = Kind::Missing;
        content_.clear();
    }
    void MakeRegular() {
        if (kind_ == Kind::Regular) {
            return;
        }
        Clear();
        Write(name_, {});
        kind_ = Kind::Regular;
    }
    static void Write(const QByteArray& name, const QByteArray& bytes) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        FUZZ_CHECK(fd >= 0);
        FUZZ_CHECK(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
                   bytes.size());
        ::close(fd);
    }
    // Every change gets a modification time of its own, as changes far apart in time do: a
    // change within one tick of the file system's clock that keeps the size and the file is
    // beyond what a stamp can tell.
    void Touch() {
        ++tick_;
        const timespec times[2] = {{1'600'000'000 + tick_, 0}, {1'600'000'000 + tick_, 0}};
        FUZZ_CHECK(::utimensat(AT_FDCWD, name_.constData(), times, 0) == 0);
    }

    QString path_;
    QByteArray name_;
    Kind kind_ = Kind::Missing;
    QByteArray content_;
    long tick_ = 0;
};

void ExpectSame(const Module1::GradeLines& a, const Module1::GradeLines& b) {
    FUZZ_CHECK(a.unreadable == b.unreadable);
    FUZZ_CHECK(a.lines.size() == b.lines.size());
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        FUZZ_CHECK(a.lines[i].Date() == b.lines[i].Date());
        FUZZ_CHECK(a.lines[i].AllFields() == b.lines[i].AllFields());
    }
}

RecordState Expected(Record::Kind kind) {
    switch (kind) {
    case Record::Kind::Missing:
        return RecordState::Missing;
    case Record::Kind::Folder:
    case Record::Kind::Fifo:
        return RecordState::NotRegular;
    case Record::Kind::TooLarge:
        return RecordState::TooLarge;
    case Record::Kind::Regular:
        break;
    }
    return RecordState::Read;
}

// The record has stood still: the follower, a fresh reader and the parser agree.
void CheckSettled(GradeFileReader& follower, const Record& record, qint64& now) {
    for (int i = 0; i < 3; ++i) {
        follower.Read();
        now += GradeFileReader::kSettleMs;
    }
    follower.Read();
    FUZZ_CHECK(!follower.HasPendingLine());
    FUZZ_CHECK(follower.State() == Expected(record.kind()));

    GradeFileReader fresh(follower.Path());
    fresh.SetClock([&now] { return now; });
    fresh.Read();
    now += GradeFileReader::kSettleMs;
    fresh.Read();
    FUZZ_CHECK(fresh.State() == follower.State());
    const Module1::GradeLines& held = follower.Lines();
    if (record.kind() != Record::Kind::Regular) {
        FUZZ_CHECK(held.lines.empty() && held.unreadable == 0);
        return;
    }
    if (record.HasOverlongLine()) {
        // Such a line is counted once, read or not, wherever the reading steps cut it.
        FUZZ_CHECK(held.lines.size() + static_cast<std::size_t>(held.unreadable) ==
                   fresh.Lines().lines.size() + static_cast<std::size_t>(fresh.Lines().unreadable));
        return;
    }
    ExpectSame(held, fresh.Lines());
    Module1::GradeLines parsed;
    Module1::ParseGradeText(Module1::DecodeCp932(record.content()), parsed);
    ExpectSame(held, parsed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    Record record(dir.filePath(QStringLiteral("seiseki.txt")));
    qint64 now = 0;
    GradeFileReader follower(dir.filePath(QStringLiteral("seiseki.txt")));
    follower.SetClock([&now] { return now; });
    int generation = 0;
    Script script{data, size};
    while (script.More()) {
        switch (script.Byte() % 12) {
        case 0:
        case 1:
        case 2:
            record.Append(script.Bytes());
            break;
        case 3:
            record.Replace(script.Bytes());
            break;
        case 4:
            record.Shorten(script.Byte());
            break;
        case 5: {
            const std::uint8_t where = script.Byte();
            record.Change(where, script.Bytes());
            break;
        }
        case 6:
            now += script.Byte() * 10;
            break;
        case 7:
            CheckSettled(follower, record, now);
            break;
        case 8:
            switch (script.Byte() % 4) {
            case 0:
                record.Remove();
                break;
            case 1:
                record.MakeFolder();
                break;
            case 2:
                record.MakeFifo();
                break;
            default:
                record.MakeTooLarge();
                break;
            }
            break;
        case 9:
            // A line far longer than any a drill writes.
            record.Append('\n' + QByteArray(kOverlongLine, 'x'));
            break;
        default:
            break;
        }
        follower.Read();
        FUZZ_CHECK(follower.State() == Expected(record.kind()));
        FUZZ_CHECK(follower.Generation() >= generation);
        generation = follower.Generation();
    }
    CheckSettled(follower, record, now);
    return 0;
}
