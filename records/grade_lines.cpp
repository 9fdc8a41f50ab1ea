#include "records/grade_lines.h"

#include "files/cp932.h"
#include "records/grade_record.h"
#include "records/squares_line.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QHash>
#include <cerrno>
#include <chrono>
#include <cmath>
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
void ReadTally(QStringView text, GradeLine::Fields& line) {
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
        line.extra = l;
    }
}

std::optional<GradeLine> ParseDrillLine(QStringView line) {
    const QDate date = ReadDate(line.left(Module1::kDateWidth).trimmed());
    if (!date.isValid()) {
        return std::nullopt;
    }
    GradeLine::Fields fields;
    fields.title = Pool().Intern(line.mid(Module1::kDateWidth, Module1::kTitleWidth).trimmed());
    const QStringView result = line.mid(kTabAt + 1).trimmed();
    fields.result = Pool().Intern(result);
    if (const auto score = NumberWithUnit(result, u"てん")) {
        fields.kind = LineKind::Score;
        fields.value = *score;
    } else if (const auto count = NumberWithUnit(result, u"かい")) {
        fields.kind = LineKind::Count;
        fields.value = *count;
    } else if (const auto squares = ReadSquaresResult(result)) {
        fields.kind = LineKind::Squares;
        fields.value = squares->seconds;
        fields.extra = squares->right;
    } else {
        fields.kind = LineKind::Text;
        ReadTally(result, fields);
    }
    GradeLine out;
    out.SetDate(date);
    out.SetFields(fields);
    return out;
}

std::optional<GradeLine> ParseErrorLine(QStringView line) {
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
    GradeLine out;
    if (!ok || !out.SetKindName(rest.left(space))) {
        return std::nullopt;
    }
    GradeLine::Fields fields = out.AllFields();
    fields.kind = LineKind::GenerationError;
    fields.extra = set;
    fields.title = Pool().Intern(rest.mid(open + 2).trimmed());
    fields.result = Pool().Intern(u"問題作成エラー");
    out.SetDate(date);
    out.SetFields(fields);
    return out;
}

} // namespace

static_assert(sizeof(GradeLine) <= 8, "a year of a class is held as lines");

void GradeLine::SetDate(QDate date) {
    const qint64 day = date.isValid() ? date.toJulianDay() : kNoDay;
    day_ = day > kNoDay && day <= INT32_MAX ? static_cast<std::int32_t>(day) : kNoDay;
}

const GradeLine::Fields& GradeLine::Get() const {
    return Pool().Split(fields_);
}

void GradeLine::SetFields(const Fields& fields) {
    fields_ = Pool().Join(fields);
}

template <class Change> void GradeLine::Update(Change change) {
    Fields fields = Get();
    change(fields);
    fields_ = Pool().Join(fields);
}

LineKind GradeLine::Kind() const {
    return Get().kind;
}

void GradeLine::SetKind(LineKind kind) {
    Update([kind](Fields& f) { f.kind = kind; });
}

int GradeLine::Value() const {
    return Get().value;
}

void GradeLine::SetValue(int value) {
    Update([value](Fields& f) { f.value = value; });
}

std::uint32_t GradeLine::TitleId() const {
    return Get().title;
}

std::uint32_t GradeLine::ResultId() const {
    return Get().result;
}

const QString& GradeLine::Title() const {
    return Pool().At(Get().title);
}

void GradeLine::SetTitle(QStringView title) {
    const std::uint32_t id = Pool().Intern(title);
    Update([id](Fields& f) { f.title = id; });
}

const QString& GradeLine::Result() const {
    return Pool().At(Get().result);
}

void GradeLine::SetResult(QStringView result) {
    const std::uint32_t id = Pool().Intern(result);
    Update([id](Fields& f) { f.result = id; });
}

int GradeLine::Losses() const {
    const Fields& f = Get();
    return f.kind == LineKind::GenerationError || f.kind == LineKind::Squares ? -1 : f.extra;
}

int GradeLine::Right() const {
    const Fields& f = Get();
    return f.kind == LineKind::Squares ? f.extra : -1;
}

void GradeLine::SetLosses(int losses) {
    Update([losses](Fields& f) { f.extra = losses; });
}

int GradeLine::Set() const {
    const Fields& f = Get();
    return f.kind == LineKind::GenerationError ? f.extra : 0;
}

void GradeLine::SetSet(int set) {
    Update([set](Fields& f) { f.extra = set; });
}

const QString& GradeLine::KindName() const {
    static const std::array<QString, kDrillKinds.size() + 1> names = [] {
        std::array<QString, kDrillKinds.size() + 1> all;
        for (std::size_t i = 0; i < kDrillKinds.size(); ++i) {
            all[i + 1] = kDrillKinds[i].name.toString();
        }
        return all;
    }();
    return names[Get().kindName];
}

bool GradeLine::SetKindName(QStringView name) {
    std::uint8_t code = 0;
    for (std::size_t i = 0; i < kDrillKinds.size(); ++i) {
        if (kDrillKinds[i].name == name) {
            code = static_cast<std::uint8_t>(i + 1);
        }
    }
    Update([code](Fields& f) { f.kindName = code; });
    return code != 0;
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
// As the drill keeps the child's best: its title names the size, so that nine in ten right
// can be told.
bool CountsForBestTime(const GradeLine& line) {
    const std::optional<SquaresTitleParts> parts = ReadSquaresTitle(line.Title());
    return parts && CountsForBest(line.Right(), *parts->size);
}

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
        if (line.Kind() == LineKind::GenerationError) {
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
        if (line.Value() >= 0) {
            ++f.withValue;
            sums[*it] += line.Value();
        }
        if (line.Kind() == LineKind::Squares) {
            f.timed = true;
            if (CountsForBestTime(line) && (f.best < 0 || line.Value() < f.best)) {
                f.best = line.Value();
            }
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

QString MeanTextOf(const TitleFigures& figures) {
    if (figures.withValue == 0) {
        return {};
    }
    if (figures.timed) {
        return ClockText(static_cast<int>(std::lround(figures.mean)));
    }
    return QString::number(figures.mean, 'f', 1);
}

QString BestTextOf(const TitleFigures& figures) {
    return figures.best >= 0 ? ClockText(figures.best) : QString();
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
    if (line.Kind() == LineKind::GenerationError) {
        return line.KindName();
    }
    if (const auto it = titleKinds.find(line.Title()); it != titleKinds.end()) {
        return *it;
    }
    if (const std::optional<SquaresTitleParts> parts = ReadSquaresTitle(line.Title())) {
        return parts->kind->name.toString();
    }
    return line.Kind() == LineKind::Score || line.Kind() == LineKind::Squares
               ? QStringLiteral("さんすう")
               : QStringLiteral("かず");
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
    const bool has = line.Kind() == LineKind::Score || line.Kind() == LineKind::Count ||
                     line.Kind() == LineKind::Squares ||
                     (line.Kind() == LineKind::Text && line.Losses() >= 0);
    return has ? QString::number(line.Value()) : QString();
}

QString LossesCell(const GradeLine& line) {
    return line.Kind() == LineKind::Text && line.Losses() >= 0 ? QString::number(line.Losses())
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
