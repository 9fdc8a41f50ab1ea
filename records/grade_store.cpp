#include "records/grade_store.h"

#include <QHash>
#include <array>
#include <atomic>
#include <bit>
#include <mutex>
#include <utility>

namespace Module1 {

namespace {

// Items that never move once made: a thread may read one while another adds more. Segment s
// holds 2^(s + kFirstBits) items, so a few texts cost a few bytes and four billion still fit.
template <class T> class StableStore {
public:
    StableStore() = default;
    StableStore(const StableStore&) = delete;
    StableStore& operator=(const StableStore&) = delete;
    ~StableStore() {
        for (auto& segment : segments_) {
            delete[] segment.load(std::memory_order_relaxed);
        }
    }
    const T& operator[](std::uint32_t i) const {
        const auto [segment, offset] = Place(i);
        return segments_[segment].load(std::memory_order_acquire)[offset];
    }
    std::uint32_t Size() const { return size_.load(std::memory_order_acquire); }
    // Only one thread at a time adds: the pool's lock sees to it.
    std::uint32_t Add(T item) {
        const std::uint32_t i = size_.load(std::memory_order_relaxed);
        const auto [segment, offset] = Place(i);
        T* items = segments_[segment].load(std::memory_order_relaxed);
        if (items == nullptr) {
            items = new T[std::size_t{1} << (segment + kFirstBits)];
            segments_[segment].store(items, std::memory_order_release);
        }
        items[offset] = std::move(item);
        size_.store(i + 1, std::memory_order_release);
        return i;
    }

private:
    static constexpr unsigned kFirstBits = 6;
    static std::pair<unsigned, std::size_t> Place(std::uint32_t i) {
        const std::uint64_t n = std::uint64_t{i} + (std::uint64_t{1} << kFirstBits);
        const unsigned bit = static_cast<unsigned>(std::bit_width(n)) - 1;
        return {bit - kFirstBits, static_cast<std::size_t>(n - (std::uint64_t{1} << bit))};
    }
    std::array<std::atomic<T*>, 33 - kFirstBits> segments_{};
    std::atomic<std::uint32_t> size_{0};
};

// Every title, result and kind text any line held, once, numbered in the order met. Only the
// few distinct texts of the records grow it; references stay valid as it grows. The records are
// read on a thread of their own while the screens read lines: adding takes the lock, reading a
// number already handed out does not.
class TextPool {
public:
    using Fields = GradeLine::Fields;
    TextPool() {
        texts_.Add({});
        joined_.Add(Fields{}); // 0: a line's fields before any is set
        joinIndex_.insert(Hash(Fields{}), 0);
        index_.insert(qHash(QStringView()), 0);
    }
    std::uint32_t Intern(QStringView text) {
        const std::size_t hash = qHash(text);
        const std::lock_guard lock(mutex_);
        if (const auto found = FindLocked(text, hash)) {
            return *found;
        }
        const std::uint32_t id = texts_.Add(text.toString());
        index_.insert(hash, id);
        return id;
    }
    std::optional<std::uint32_t> Find(QStringView text) const {
        const std::size_t hash = qHash(text);
        const std::lock_guard lock(mutex_);
        return FindLocked(text, hash);
    }
    const QString& At(std::uint32_t id) const { return texts_[id]; }
    std::uint32_t Count() const { return texts_.Size(); }

    // A line's fields as one number.
    static std::size_t Hash(const Fields& f) {
        return qHashMulti(0, f.title, f.result, f.value, f.extra, static_cast<int>(f.kind),
                          f.kindName);
    }
    std::uint32_t Join(const Fields& fields) {
        const std::size_t hash = Hash(fields);
        const std::lock_guard lock(mutex_);
        for (auto it = joinIndex_.constFind(hash); it != joinIndex_.cend() && it.key() == hash;
             ++it) {
            if (joined_[*it] == fields) {
                return *it;
            }
        }
        const std::uint32_t id = joined_.Add(fields);
        joinIndex_.insert(hash, id);
        return id;
    }
    const Fields& Split(std::uint32_t id) const { return joined_[id]; }

private:
    std::optional<std::uint32_t> FindLocked(QStringView text, std::size_t hash) const {
        for (auto it = index_.constFind(hash); it != index_.cend() && it.key() == hash; ++it) {
            if (texts_[*it] == text) {
                return *it;
            }
        }
        return std::nullopt;
    }

    mutable std::mutex mutex_;
    StableStore<QString> texts_;
    QMultiHash<std::size_t, std::uint32_t> index_;
    StableStore<Fields> joined_;
    QMultiHash<std::size_t, std::uint32_t> joinIndex_;
};

TextPool& Pool() {
    static TextPool pool;
    return pool;
}

} // namespace

std::optional<std::uint32_t> FindGradeText(QStringView text) {
    return Pool().Find(text);
}

const QString& GradeText(std::uint32_t id) {
    return Pool().At(id);
}

std::uint32_t GradeTextCount() {
    return Pool().Count();
}

std::uint32_t InternGradeText(QStringView text) {
    return Pool().Intern(text);
}

std::uint32_t JoinGradeFields(const GradeLine::Fields& fields) {
    return Pool().Join(fields);
}

const GradeLine::Fields& GradeFieldsOf(std::uint32_t id) {
    return Pool().Split(id);
}

} // namespace Module1
