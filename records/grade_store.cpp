#include "records/grade_store.h"

#include <QHash>
#include <deque>
#include <vector>

namespace Module1 {

namespace {

// Every title, result and kind text any line held, once, numbered in the order met. Only the
// few distinct texts of the records grow it; references stay valid as it grows.
class TextPool {
public:
    TextPool() { Intern({}); }
    std::uint32_t Intern(QStringView text) {
        const std::size_t hash = qHash(text);
        for (auto it = index_.constFind(hash); it != index_.cend() && it.key() == hash; ++it) {
            if (texts_[*it] == text) {
                return *it;
            }
        }
        const auto id = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(text.toString());
        index_.insert(hash, id);
        return id;
    }
    std::optional<std::uint32_t> Find(QStringView text) const {
        const std::size_t hash = qHash(text);
        for (auto it = index_.constFind(hash); it != index_.cend() && it.key() == hash; ++it) {
            if (texts_[*it] == text) {
                return *it;
            }
        }
        return std::nullopt;
    }
    const QString& At(std::uint32_t id) const { return texts_[id]; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(texts_.size()); }

    // A line's fields as one number.
    using Fields = GradeLine::Fields;
    static std::size_t Hash(const Fields& f) {
        return qHashMulti(0, f.title, f.result, f.value, f.extra, static_cast<int>(f.kind),
                          f.kindName);
    }
    std::uint32_t Join(const Fields& fields) {
        const std::size_t hash = Hash(fields);
        for (auto it = joinIndex_.constFind(hash); it != joinIndex_.cend() && it.key() == hash;
             ++it) {
            if (joined_[*it] == fields) {
                return *it;
            }
        }
        const auto id = static_cast<std::uint32_t>(joined_.size());
        joined_.push_back(fields);
        joinIndex_.insert(hash, id);
        return id;
    }
    const Fields& Split(std::uint32_t id) const { return joined_[id]; }

private:
    std::deque<QString> texts_;
    QMultiHash<std::size_t, std::uint32_t> index_;
    std::vector<Fields> joined_{Fields{}}; // 0: a line's fields before any is set
    QMultiHash<std::size_t, std::uint32_t> joinIndex_{{Hash(Fields{}), 0}};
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
