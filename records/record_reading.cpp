#include "records/record_reading.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <map>
#include <sys/stat.h>

namespace Module1 {

namespace {

using Shelf = std::map<QString, std::unique_ptr<GradeFileReader>>;

struct Shelves {
    std::mutex mutex;
    std::map<QString, Shelf> byName;
};

Shelves& AllShelves() {
    static Shelves shelves;
    return shelves;
}

std::function<void(const ReadStop&)>& BetweenFiles() {
    static std::function<void(const ReadStop&)> hook;
    return hook;
}

// Which of the files the budget's count lets be tried its bytes let in, smallest first: one
// record made huge (a classmate's sparse file costs them nothing) is what gives way, not every
// record after it. Sizes are looked at without following a link; what a file is, the reader
// itself finds out.
std::vector<bool> Admitted(const std::vector<std::unique_ptr<GradeFileReader>>& readers,
                           const ReadBudget& budget) {
    const std::size_t tried =
        std::min(readers.size(), static_cast<std::size_t>(std::max(budget.files, 0)));
    std::vector<std::pair<qint64, std::size_t>> sizes;
    sizes.reserve(tried);
    for (std::size_t i = 0; i < tried; ++i) {
        struct stat st {};
        const bool sized = ::lstat(QFile::encodeName(readers[i]->Path()).constData(), &st) == 0 &&
                           S_ISREG(st.st_mode);
        // One past the reader's limit costs nothing: the reader names it as too large unread.
        const bool tooLarge = sized && st.st_size > GradeFileReader::kMaxRecordBytes;
        sizes.emplace_back(sized && !tooLarge ? static_cast<qint64>(st.st_size) : 0, i);
    }
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<bool> admitted(readers.size(), false);
    qint64 bytesLeft = budget.bytes;
    for (const auto& [size, i] : sizes) {
        if (size > bytesLeft) {
            break;
        }
        admitted[i] = true;
        bytesLeft -= size;
    }
    return admitted;
}

} // namespace

void SetBetweenFilesForTesting(std::function<void(const ReadStop& stop)> hook) {
    BetweenFiles() = std::move(hook);
}

void ClearRecordShelves() {
    Shelves& shelves = AllShelves();
    const std::lock_guard lock(shelves.mutex);
    shelves.byName.clear();
}

RecordReading::RecordReading(QString shelf, QStringList paths, ReadBudget budget,
                             std::function<void()> progressed)
    : shelf_(std::move(shelf)), paths_(std::move(paths)), budget_(budget),
      progressed_(std::move(progressed)) {
    {
        Shelves& shelves = AllShelves();
        const std::lock_guard lock(shelves.mutex);
        Shelf& kept = shelves.byName[shelf_];
        for (const QString& path : paths_) {
            const auto it = kept.find(path);
            if (it != kept.end()) {
                readers_.push_back(std::move(it->second));
                kept.erase(it);
            } else {
                readers_.push_back(std::make_unique<GradeFileReader>(path));
            }
        }
    }
    thread_ = std::thread([this] { Run(); });
}

RecordReading::~RecordReading() {
    Cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
    // Only the records of the latest reading stay: a folder dropped from the list costs nothing.
    Shelf kept;
    for (std::unique_ptr<GradeFileReader>& reader : readers_) {
        const QString path = reader->Path();
        kept.insert_or_assign(path, std::move(reader));
    }
    Shelves& shelves = AllShelves();
    const std::lock_guard lock(shelves.mutex);
    shelves.byName[shelf_] = std::move(kept);
}

void RecordReading::Cancel() {
    stop_.cancelled.store(true, std::memory_order_relaxed);
}

bool RecordReading::Wait(int milliseconds) {
    std::unique_lock lock(mutex_);
    return finishedCondition_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                       [this] { return finished_; });
}

bool RecordReading::Finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

std::vector<FileReading> RecordReading::Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

int RecordReading::Done() const {
    const std::lock_guard lock(mutex_);
    return doneCount_;
}

void RecordReading::Run() {
    stop_.deadlineMs = budget_.milliseconds > 0 ? SteadyMs() + budget_.milliseconds : 0;
    qint64 bytesLeft = budget_.bytes;
    int filesLeft = budget_.files;
    const std::vector<bool> admitted = Admitted(readers_, budget_);
    for (std::size_t i = 0; i < readers_.size(); ++i) {
        GradeFileReader& reader = *readers_[i];
        FileReading file;
        file.path = reader.Path();
        if (stop_.Now()) {
            file.state = RecordState::Stopped;
        } else if (!admitted[i] || filesLeft <= 0 || bytesLeft <= 0) {
            file.state = RecordState::LeftOut;
        } else {
            --filesLeft;
            reader.Read(std::min(bytesLeft, GradeFileReader::kMaxRecordBytes), &stop_);
            file.state = reader.State();
            if (file.state == RecordState::Read || file.state == RecordState::Stopped) {
                file.bytes = reader.FileBytes();
                file.identity = reader.Identity();
                file.modifiedNs = reader.ModifiedNs();
                file.generation = reader.Generation();
                file.lines = reader.Snapshot();
                file.pendingLine = reader.HasPendingLine();
                bytesLeft -= file.bytes;
            }
        }
        {
            const std::lock_guard lock(mutex_);
            done_.push_back(std::move(file));
            ++doneCount_;
        }
        if (progressed_) {
            progressed_();
        }
        if (BetweenFiles()) {
            BetweenFiles()(stop_);
        }
    }
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    finishedCondition_.notify_all();
    if (progressed_) {
        progressed_();
    }
}

ReadingTally TallyOf(const std::vector<FileReading>& files) {
    ReadingTally tally;
    for (const FileReading& file : files) {
        switch (file.state) {
        case RecordState::Read:
            ++tally.read;
            break;
        case RecordState::Missing:
            ++tally.missing;
            break;
        case RecordState::NotRegular:
            ++tally.notRegular;
            break;
        case RecordState::TooLarge:
            ++tally.tooLarge;
            break;
        case RecordState::Unreadable:
            ++tally.unreadable;
            break;
        case RecordState::LeftOut:
        case RecordState::Stopped:
            ++tally.leftOut;
            break;
        }
    }
    return tally;
}

} // namespace Module1
