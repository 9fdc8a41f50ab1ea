#include "drill/grade_lines.h"

#include "drill/grade_record.h"
#include "settings/cp932.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QHash>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Module1 {

namespace {

constexpr int kTabAt = Module1::kDateWidth + Module1::kTitleWidth;
constexpr int kDateLength = 10;
const QString kErrorTail =
    QStringLiteral("」 で、問題作成エラーが発生しました。設定を確認してください");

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

private:
    std::deque<QString> texts_;
    QMultiHash<std::size_t, std::uint32_t> index_;
};

TextPool& Pool() {
    static TextPool pool;
    return pool;
}

// mm-dd-yyyy, digits only, a real calendar day.
QDate ReadDate(QStringView text) {
    if (text.size() != kDateLength || text[2] != u'-' || text[5] != u'-') {
        return {};
    }
    // ASCII digits only: toInt alone would take full-width ones too.
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (text[i] < u'0' || text[i] > u'9') {
            return {};
        }
    }
    return QDate(text.mid(6, 4).toInt(), text.mid(0, 2).toInt(), text.mid(3, 2).toInt());
}

// A number followed by its unit ("90てん"); nullopt for anything else.
std::optional<int> NumberWithUnit(QStringView text, QStringView unit) {
    if (!text.endsWith(unit)) {
        return std::nullopt;
    }
    const QStringView digits = text.chopped(unit.size());
    bool ok = false;
    const int value = digits.toInt(&ok);
    const bool plain = !digits.isEmpty() && !digits.startsWith(u'+') && !digits.contains(u' ');
    return ok && plain ? std::optional<int>(value) : std::nullopt;
}

// The leading "3しょう 2ぱい" of a how-many text.
void ReadTally(GradeLine& line) {
    const QStringView text = line.Result();
    const qsizetype wins = text.indexOf(u"しょう");
    const qsizetype losses = text.indexOf(u"ぱい");
    if (wins <= 0 || losses <= wins) {
        return;
    }
    bool okWins = false;
    bool okLosses = false;
    const int w = text.left(wins).toInt(&okWins);
    const int l = text.mid(wins + 3, losses - wins - 3).trimmed().toInt(&okLosses);
    if (okWins && okLosses) {
        line.value = w;
        line.SetLosses(l);
    }
}

std::optional<GradeLine> ParseDrillLine(QStringView line) {
    GradeLine out;
    const QDate date = ReadDate(line.left(Module1::kDateWidth).trimmed());
    if (!date.isValid()) {
        return std::nullopt;
    }
    out.SetDate(date);
    out.SetTitle(line.mid(Module1::kDateWidth, Module1::kTitleWidth).trimmed());
    const QStringView result = line.mid(kTabAt + 1).trimmed();
    out.SetResult(result);
    if (const auto score = NumberWithUnit(result, u"てん")) {
        out.kind = LineKind::Score;
        out.value = *score;
    } else if (const auto count = NumberWithUnit(result, u"かい")) {
        out.kind = LineKind::Count;
        out.value = *count;
    } else {
        out.kind = LineKind::Text;
        ReadTally(out);
    }
    return out;
}

std::optional<GradeLine> ParseErrorLine(QStringView line) {
    GradeLine out;
    const QDate date = ReadDate(line.left(kDateLength));
    if (!date.isValid() || line.mid(kDateLength, 3) != u"   " || !line.endsWith(kErrorTail)) {
        return std::nullopt;
    }
    const QStringView rest = line.mid(kDateLength + 3).chopped(kErrorTail.size());
    const qsizetype space = rest.indexOf(u' ');
    const qsizetype open = rest.indexOf(u" 「");
    if (space <= 0 || open <= space) {
        return std::nullopt;
    }
    bool ok = false;
    const int set = rest.mid(space + 1, open - space - 1).toInt(&ok);
    if (!ok || !out.SetKindName(rest.left(space))) {
        return std::nullopt;
    }
    out.SetDate(date);
    out.SetSet(set);
    out.kind = LineKind::GenerationError;
    out.SetTitle(rest.mid(open + 2).trimmed());
    out.SetResult(u"問題作成エラー");
    return out;
}

} // namespace

static_assert(sizeof(GradeLine) <= 24, "a year of a class is held as lines");

void GradeLine::SetDate(QDate date) {
    const qint64 day = date.isValid() ? date.toJulianDay() : kNoDay;
    day_ = day > kNoDay && day <= INT32_MAX ? static_cast<std::int32_t>(day) : kNoDay;
}

const QString& GradeLine::Title() const {
    return Pool().At(title_);
}

void GradeLine::SetTitle(QStringView title) {
    title_ = Pool().Intern(title);
}

const QString& GradeLine::Result() const {
    return Pool().At(result_);
}

void GradeLine::SetResult(QStringView result) {
    result_ = Pool().Intern(result);
}

const QString& GradeLine::KindName() const {
    static const std::array<QString, kDrillKinds.size() + 1> names = [] {
        std::array<QString, kDrillKinds.size() + 1> all;
        for (std::size_t i = 0; i < kDrillKinds.size(); ++i) {
            all[i + 1] = kDrillKinds[i].name.toString();
        }
        return all;
    }();
    return names[kindName_];
}

bool GradeLine::SetKindName(QStringView name) {
    kindName_ = 0;
    for (std::size_t i = 0; i < kDrillKinds.size(); ++i) {
        if (kDrillKinds[i].name == name) {
            kindName_ = static_cast<std::uint8_t>(i + 1);
        }
    }
    return kindName_ != 0;
}

std::optional<std::uint32_t> FindGradeText(QStringView text) {
    return Pool().Find(text);
}

const QString& GradeText(std::uint32_t id) {
    return Pool().At(id);
}

std::uint32_t GradeTextCount() {
    return Pool().Count();
}

std::optional<GradeLine> ParseGradeLine(QStringView line) {
    if (line.size() > kTabAt && line[kTabAt] == u'\t') {
        return ParseDrillLine(line);
    }
    return ParseErrorLine(line);
}

namespace {

// Calls each(line) for every line of text, its CR LF or LF end removed; a last line without
// its end is a line too.
template <class Each> void ForEachLine(QStringView text, Each each) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            end = text.size();
        }
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        each(line);
        start = end + 1;
    }
}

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

void ParseGradeText(QStringView text, GradeLines& into) {
    ForEachLine(text, [&into](QStringView line) {
        if (auto parsed = ParseGradeLine(line)) {
            into.lines.push_back(std::move(*parsed));
        } else {
            ++into.unreadable;
        }
    });
}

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

namespace {
const GradeLine& Deref(const GradeLine& line) {
    return line;
}
const GradeLine& Deref(const GradeLine* line) {
    return *line;
}

template <class Lines> std::vector<TitleFigures> Figures(const Lines& lines) {
    std::vector<TitleFigures> figures;
    QHash<std::uint32_t, std::size_t> at;
    std::vector<double> sums;
    for (const auto& item : lines) {
        const GradeLine& line = Deref(item);
        if (line.kind == LineKind::GenerationError) {
            continue;
        }
        auto it = at.find(line.TitleId());
        if (it == at.end()) {
            it = at.insert(line.TitleId(), figures.size());
            figures.push_back(TitleFigures{line.Title(), 0, 0.0, 0, {}});
            sums.push_back(0.0);
        }
        TitleFigures& f = figures[*it];
        ++f.drills;
        f.latestResult = line.Result();
        if (line.value >= 0) {
            ++f.withValue;
            sums[*it] += line.value;
        }
    }
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i].withValue > 0) {
            figures[i].mean = sums[i] / figures[i].withValue;
        }
    }
    return figures;
}
} // namespace

std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines) {
    return Figures(lines);
}

std::vector<TitleFigures> FiguresByTitle(const std::vector<const GradeLine*>& lines) {
    return Figures(lines);
}

QStringList TitlesOf(const std::vector<GradeLine>& lines) {
    QStringList titles;
    for (const TitleFigures& f : FiguresByTitle(lines)) {
        titles.push_back(f.title);
    }
    return titles;
}

QHash<QString, QString> KindsOfSettingsTitles() {
    QHash<QString, QString> kinds;
    const auto add = [&kinds](const Module1::SectionArray& sections, const QString& kind) {
        for (const Module1::IniSection& section : sections) {
            if (!section.values.isEmpty()) {
                const QString title = section.values[0].left(Module1::kTitleWidth).trimmed();
                kinds.insert(title, kind);
            }
        }
    };
    add(Module1::KazuSections, QStringLiteral("かず"));
    for (const Module1::DrillKind& kind : Module1::kDrillKinds) {
        add(*kind.sections, kind.name.toString());
    }
    return kinds;
}

QString KindOfLine(const GradeLine& line, const QHash<QString, QString>& titleKinds) {
    if (line.kind == LineKind::GenerationError) {
        return line.KindName();
    }
    if (const auto it = titleKinds.find(line.Title()); it != titleKinds.end()) {
        return *it;
    }
    return line.kind == LineKind::Score ? QStringLiteral("さんすう") : QStringLiteral("かず");
}

QString IsoDate(QDate date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {
// Spreadsheets take a cell that starts with one of these for a formula; a leading apostrophe
// keeps it a text.
bool LooksLikeFormula(const QString& text) {
    return !text.isEmpty() &&
           (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@' ||
            text[0] == u'\t' || text[0] == u'\r' || text[0] == u'＝' || text[0] == u'＋' ||
            text[0] == u'－' || text[0] == u'＠');
}

QString CsvField(const QString& text) {
    const QString cell = LooksLikeFormula(text) ? u'\'' + text : text;
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r')) {
        return cell;
    }
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The value of a score or count line and of a tally; empty for a line without one.
QString ValueCell(const GradeLine& line) {
    const bool has = line.kind == LineKind::Score || line.kind == LineKind::Count ||
                     (line.kind == LineKind::Text && line.Losses() >= 0);
    return has ? QString::number(line.value) : QString();
}

QString LossesCell(const GradeLine& line) {
    return line.kind == LineKind::Text && line.Losses() >= 0 ? QString::number(line.Losses())
                                                             : QString();
}
} // namespace

QString CsvText(const std::vector<const GradeLine*>& lines,
                const std::function<QString(const GradeLine&)>& kindOf) {
    QString csv = QStringLiteral("日付,種類,タイトル,結果,数値,ぱい\r\n");
    for (const GradeLine* line : lines) {
        csv += IsoDate(line->Date()) + u',' + CsvField(kindOf(*line)) + u',' +
               CsvField(line->Title()) + u',' + CsvField(line->Result()) + u',' + ValueCell(*line) +
               u',' + LossesCell(*line) + QStringLiteral("\r\n");
    }
    return csv;
}

QString CsvRow(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields) {
        quoted << CsvField(field);
    }
    return quoted.join(u',') + QStringLiteral("\r\n");
}

} // namespace Module1
