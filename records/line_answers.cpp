#include "records/line_answers.h"

#include "files/cp932.h"
#include "records/grade_kinds.h"
#include "records/grade_parse.h"
#include "settings/drill_kinds.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <optional>
#include <vector>

namespace Module1 {

namespace {

// A line's kind of answers: a drill kind's code, any of them (a score of a title the settings no
// longer hold), or none (a number drill, a generation error).
constexpr int kAnyKind = -1;
constexpr int kNoAnswers = -2;

// Beyond this a day's lines and answers are read as may be either's, not searched through.
constexpr std::size_t kMostDayWork = 4'000'000;
constexpr int kMostReadings = 20'000;

int CodeOfKind(QStringView name) {
    for (const DrillKind& kind : kDrillKinds) {
        if (kind.name == name) {
            return kind.code;
        }
    }
    return kNoAnswers;
}

struct RecordLine {
    QDate day;
    int kind = kNoAnswers;
};

RecordLine ReadRecordLine(const QByteArray& bytes, const QHash<QString, QString>& titleKinds) {
    const std::optional<GradeLine> line = ParseGradeLine(DecodeCp932(bytes));
    if (!line || !line->Date().isValid()) {
        return {};
    }
    if (line->Kind() == LineKind::GenerationError) {
        return {line->Date(), kNoAnswers};
    }
    const QString kind = KindOfLine(*line, titleKinds);
    const int code = CodeOfKind(kind);
    if (code != kNoAnswers) {
        return {line->Date(), code};
    }
    // A score or a square whose title no settings hold, or two kinds' sets share: some
    // arithmetic kind.
    const bool arithmetic = line->Kind() == LineKind::Score || line->Kind() == LineKind::Squares;
    return {line->Date(), arithmetic && kind == QStringLiteral("さんすう") ? kAnyKind : kNoAnswers};
}

// "2024-05-13,10:23:45,3,たしざん,…": the day, the time and the kind's code.
struct AnswerKey {
    QDate day;
    QTime time;
    int kind = kNoAnswers;
};

std::optional<AnswerKey> ReadAnswer(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() < 9) {
        return std::nullopt;
    }
    AnswerKey key{QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate),
                  QTime::fromString(QString::fromLatin1(fields[1]), QStringLiteral("HH:mm:ss")),
                  CodeOfKind(QString::fromUtf8(fields[3]))};
    if (!key.day.isValid() || !key.time.isValid() || key.kind == kNoAnswers) {
        return std::nullopt;
    }
    return key;
}

enum class Fate : std::uint8_t { None, Move, Stay, Either };

Fate Joined(Fate a, Fate b) {
    return a == Fate::None ? b : a == b ? a : Fate::Either;
}

Fate FateOf(bool moving) {
    return moving ? Fate::Move : Fate::Stay;
}

struct DayLine {
    int kind;
    bool moving;
};

// The answers of one day laid beside its lines: every way of giving each line a stretch of its
// kind (or none), in order, that gives the most lines one and, among those, leaves the fewest
// stretches without a line (a drill left early is rarer than one finished); a stretch's fate is
// the same in every such way, or it may be either's.
class DayReading {
public:
    DayReading(std::vector<DayLine> lines, std::vector<int> runKinds)
        : lines_(std::move(lines)), runKinds_(std::move(runKinds)),
          fates_(runKinds_.size(), Fate::None) {}

    std::vector<Fate> Fates() {
        const std::size_t n = lines_.size();
        const std::size_t p = runKinds_.size();
        if ((n + 1) * (p + 1) * (p + 1) > kMostDayWork) {
            return std::vector<Fate>(p, Fate::Either);
        }
        // most_[j][q]: the best score of lines j on, the line before j at stretch q - 1 (none
        // for q 0). A line given a stretch scores more than all the stretches together, and a
        // stretch it is the first line of scores one.
        most_.assign(n + 1, std::vector<int>(p + 1, 0));
        for (std::size_t j = n; j-- > 0;) {
            for (std::size_t q = 0; q <= p; ++q) {
                int best = most_[j + 1][q];
                for (std::size_t s = q == 0 ? 0 : q - 1; s < p; ++s) {
                    if (Matches(j, s)) {
                        best = std::max(best, Gain(q, s) + most_[j + 1][s + 1]);
                    }
                }
                most_[j][q] = best;
            }
        }
        at_.assign(n, -1);
        Visit(0, 0, 0);
        if (readings_ > kMostReadings) {
            return std::vector<Fate>(p, Fate::Either);
        }
        return fates_;
    }

private:
    bool Matches(std::size_t line, std::size_t run) const {
        return lines_[line].kind == kAnyKind || lines_[line].kind == runKinds_[run];
    }

    int Gain(std::size_t q, std::size_t s) const {
        return static_cast<int>(runKinds_.size()) + 1 + (q == s + 1 ? 0 : 1);
    }

    void Visit(std::size_t j, std::size_t q, int given) {
        if (readings_ > kMostReadings) {
            return;
        }
        if (j == lines_.size()) {
            ++readings_;
            Take();
            return;
        }
        const int wanted = most_[0][0];
        if (given + most_[j + 1][q] == wanted) {
            at_[j] = -1;
            Visit(j + 1, q, given);
        }
        for (std::size_t s = q == 0 ? 0 : q - 1; s < runKinds_.size(); ++s) {
            const int gain = Gain(q, s);
            if (Matches(j, s) && given + gain + most_[j + 1][s + 1] == wanted) {
                at_[j] = static_cast<int>(s);
                Visit(j + 1, s + 1, given + gain);
            }
        }
        at_[j] = -1;
    }

    // The fate of every stretch in this reading, joined to those of the readings before.
    void Take() {
        const std::size_t p = runKinds_.size();
        std::vector<Fate> own(p, Fate::None);
        for (std::size_t j = 0; j < lines_.size(); ++j) {
            if (at_[j] >= 0) {
                Fate& fate = own[static_cast<std::size_t>(at_[j])];
                fate = Joined(fate, FateOf(lines_[j].moving));
            }
        }
        for (std::size_t r = 0; r < p; ++r) {
            if (own[r] != Fate::None) {
                continue;
            }
            // A stretch without a line of its own goes as the lines on both sides of it go.
            std::optional<bool> before;
            std::optional<bool> after;
            for (std::size_t j = 0; j < lines_.size(); ++j) {
                if (at_[j] < 0) {
                    continue;
                }
                if (static_cast<std::size_t>(at_[j]) < r) {
                    before = lines_[j].moving;
                } else if (!after) {
                    after = lines_[j].moving;
                }
            }
            own[r] = before && after && *before == *after ? FateOf(*before) : Fate::Either;
        }
        for (std::size_t r = 0; r < p; ++r) {
            fates_[r] = Joined(fates_[r], own[r]);
        }
    }

    std::vector<DayLine> lines_;
    std::vector<int> runKinds_;
    std::vector<Fate> fates_;
    std::vector<std::vector<int>> most_;
    std::vector<int> at_;
    int readings_ = 0;
};

// Day and time in seconds, for the order of answers; nullopt for a line that is no answer.
std::optional<qint64> WhenOf(const QByteArray& line) {
    const std::optional<AnswerKey> key = ReadAnswer(line);
    return key ? std::optional(key->day.toJulianDay() * 86400 +
                               key->time.msecsSinceStartOfDay() / 1000)
               : std::nullopt;
}

} // namespace

LinesAnswers AnswersOfLines(const QList<QByteArray>& record, const QList<int>& chosen,
                            const QList<QByteArray>& answers,
                            const QHash<QString, QString>& titleKinds) {
    LinesAnswers out;
    std::vector<RecordLine> read(static_cast<std::size_t>(record.size()));
    std::vector<bool> moving(read.size(), false);
    QList<QDate> days;
    for (qsizetype i = 0; i < record.size(); ++i) {
        read[static_cast<std::size_t>(i)] = ReadRecordLine(record[i], titleKinds);
    }
    for (const int at : chosen) {
        if (at < 0 || at >= record.size()) {
            continue;
        }
        const RecordLine& line = read[static_cast<std::size_t>(at)];
        moving[static_cast<std::size_t>(at)] = true;
        // Only a line that has answers takes any with it.
        if (line.kind != kNoAnswers && !days.contains(line.day)) {
            days << line.day;
        }
    }
    std::vector<std::optional<AnswerKey>> keys;
    if (!days.isEmpty()) {
        keys.reserve(static_cast<std::size_t>(answers.size()));
        for (const QByteArray& line : answers) {
            // The day first: most of a year's answers are of other days.
            const bool mayBe = std::any_of(days.begin(), days.end(), [&line](const QDate& day) {
                return line.startsWith(day.toString(Qt::ISODate).toLatin1());
            });
            keys.push_back(mayBe ? ReadAnswer(line) : std::nullopt);
        }
    }
    std::sort(days.begin(), days.end());
    for (const QDate& day : days) {
        std::vector<DayLine> lines;
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (read[i].day == day && read[i].kind != kNoAnswers) {
                lines.push_back({read[i].kind, moving[i]});
            }
        }
        std::vector<int> runKinds;
        std::vector<QList<qsizetype>> runs;
        for (std::size_t a = 0; a < keys.size(); ++a) {
            if (!keys[a] || keys[a]->day != day) {
                continue;
            }
            if (runKinds.empty() || runKinds.back() != keys[a]->kind) {
                runKinds.push_back(keys[a]->kind);
                runs.emplace_back();
            }
            runs.back() << static_cast<qsizetype>(a);
        }
        const std::vector<Fate> fates = DayReading(std::move(lines), runKinds).Fates();
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (fates[r] == Fate::Move) {
                out.sure << runs[r];
            } else if (fates[r] == Fate::Either) {
                out.unsure << runs[r];
            }
        }
    }
    std::sort(out.sure.begin(), out.sure.end());
    std::sort(out.unsure.begin(), out.unsure.end());
    return out;
}

QByteArray AnswerOfChild(const QByteArray& line, int number) {
    const qsizetype first = line.indexOf(',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(',', first + 1);
    const qsizetype third = second < 0 ? -1 : line.indexOf(',', second + 1);
    if (third < 0) {
        return line;
    }
    return line.left(second + 1) + QByteArray::number(number) + line.mid(third);
}

QList<QByteArray> InsertAnswersByTime(QList<QByteArray> lines, const QList<QByteArray>& moved) {
    std::vector<std::optional<qint64>> when;
    when.reserve(static_cast<std::size_t>(lines.size() + moved.size()));
    for (const QByteArray& line : lines) {
        when.push_back(WhenOf(line));
    }
    for (const QByteArray& line : moved) {
        const std::optional<qint64> own = WhenOf(line);
        // Most moved answers are of the latest days: the place is looked for from the end.
        qsizetype at = lines.size();
        if (own) {
            while (at > 0 && when[static_cast<std::size_t>(at - 1)] &&
                   *when[static_cast<std::size_t>(at - 1)] > *own) {
                --at;
            }
        }
        lines.insert(at, line);
        when.insert(when.begin() + at, own);
    }
    return lines;
}

} // namespace Module1
