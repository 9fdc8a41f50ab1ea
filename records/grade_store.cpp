#include "records/grade_store.h"

#include <QHash>
#include <mutex>

namespace Module1 {

constinit StableStore<QString> gGradeTexts;
constinit StableStore<GradeLine::Fields> gGradeFields;

namespace {

// Every title, result and kind text any line held, once, numbered in the order met. Only the
// few distinct texts of the records grow it; references stay valid as it grows. The records are
// read on a thread of their own while the screens read lines: adding takes the lock, reading a
// number already handed out does not.
class TextPool {
public:
    using Fields = GradeLine::Fields;
    // Number 0 is in the stores from the start: the empty text, the fields before any is set.
    TextPool() {
        joinIndex_.insert(Hash(Fields{}), 0);
        index_.insert(qHash(QStringView()), 0);
    }
    std::uint32_t Intern(QStringView text) {
        const std::size_t hash = qHash(text);
        const std::lock_guard lock(mutex_);
        if (const auto found = FindLocked(text, hash)) {
            return *found;
        }
        const std::uint32_t id = gGradeTexts.Add(text.toString());
        index_.insert(hash, id);
        return id;
    }
    std::optional<std::uint32_t> Find(QStringView text) const {
        const std::size_t hash = qHash(text);
        const std::lock_guard lock(mutex_);
        return FindLocked(text, hash);
    }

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
            if (gGradeFields[*it] == fields) {
                return *it;
            }
        }
        const std::uint32_t id = gGradeFields.Add(fields);
        joinIndex_.insert(hash, id);
        return id;
    }

private:
    std::optional<std::uint32_t> FindLocked(QStringView text, std::size_t hash) const {
        for (auto it = index_.constFind(hash); it != index_.cend() && it.key() == hash; ++it) {
            if (gGradeTexts[*it] == text) {
                return *it;
            }
        }
        return std::nullopt;
    }

    mutable std::mutex mutex_;
    QMultiHash<std::size_t, std::uint32_t> index_;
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

std::uint32_t GradeTextCount() {
    return gGradeTexts.Size();
}

std::uint32_t InternGradeText(QStringView text) {
    return Pool().Intern(text);
}

std::uint32_t JoinGradeFields(const GradeLine::Fields& fields) {
    return Pool().Join(fields);
}

} // namespace Module1
