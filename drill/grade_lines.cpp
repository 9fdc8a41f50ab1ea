#include "drill/grade_lines.h"

#include "drill/grade_record.h"
#include "settings/cp932.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QHash>

namespace Grades {

namespace {

constexpr int kTabAt = Module1::kDateWidth + Module1::kTitleWidth;
constexpr int kDateLength = 10;
const QString kErrorTail =
    QStringLiteral("」 で、問題作成エラーが発生しました。設定を確認してください");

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
    const QStringView text = line.result;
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
        line.losses = l;
    }
}

std::optional<GradeLine> ParseDrillLine(QStringView line) {
    GradeLine out;
    out.date = ReadDate(line.left(Module1::kDateWidth).trimmed());
    if (!out.date.isValid()) {
        return std::nullopt;
    }
    out.title = line.mid(Module1::kDateWidth, Module1::kTitleWidth).trimmed().toString();
    out.result = line.mid(kTabAt + 1).trimmed().toString();
    if (const auto score = NumberWithUnit(out.result, u"てん")) {
        out.kind = LineKind::Score;
        out.value = *score;
    } else if (const auto count = NumberWithUnit(out.result, u"かい")) {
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
    out.date = ReadDate(line.left(kDateLength));
    if (!out.date.isValid() || line.mid(kDateLength, 3) != u"   " || !line.endsWith(kErrorTail)) {
        return std::nullopt;
    }
    const QStringView rest = line.mid(kDateLength + 3).chopped(kErrorTail.size());
    const qsizetype space = rest.indexOf(u' ');
    const qsizetype open = rest.indexOf(u" 「");
    if (space <= 0 || open <= space) {
        return std::nullopt;
    }
    bool ok = false;
    out.set = rest.mid(space + 1, open - space - 1).toInt(&ok);
    out.kindName = rest.left(space).toString();
    bool knownKind = false;
    for (std::int16_t code = Module1::kKindAddition; code <= Module1::kKindMultiplication; ++code) {
        knownKind = knownKind || Module1::KindName(code) == out.kindName;
    }
    if (!ok || !knownKind) {
        return std::nullopt;
    }
    out.kind = LineKind::GenerationError;
    out.title = rest.mid(open + 2).trimmed().toString();
    out.result = QStringLiteral("問題作成エラー");
    return out;
}

} // namespace

std::optional<GradeLine> ParseGradeLine(QStringView line) {
    if (line.size() > kTabAt && line[kTabAt] == u'\t') {
        return ParseDrillLine(line);
    }
    return ParseErrorLine(line);
}

void ParseGradeText(QStringView text, GradeLines& into) {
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
        if (auto parsed = ParseGradeLine(line)) {
            into.lines.push_back(std::move(*parsed));
        } else {
            ++into.unreadable;
        }
        start = end + 1;
    }
}

bool GradeFileReader::Read() {
    QFile file(path_);
    const bool existed = exists_;
    exists_ = file.open(QIODevice::ReadOnly);
    bool changed = existed != exists_;
    if (!exists_ || file.size() < offset_) {
        // Gone or replaced by a shorter file: start over.
        changed = changed || offset_ > 0;
        lines_ = {};
        offset_ = 0;
        if (!exists_) {
            return changed;
        }
    }
    file.seek(offset_);
    const QByteArray bytes = file.readAll();
    // Only complete lines: a line still being written is read next time. Code page 932 never
    // uses the LF byte inside a character, so cutting at it is safe.
    const qsizetype last = bytes.lastIndexOf('\n');
    if (last < 0) {
        return changed;
    }
    ParseGradeText(Module1::DecodeCp932(bytes.left(last + 1)), lines_);
    offset_ += last + 1;
    return true;
}

std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines) {
    std::vector<TitleFigures> figures;
    QHash<QString, std::size_t> at;
    std::vector<double> sums;
    for (const GradeLine& line : lines) {
        if (line.kind == LineKind::GenerationError) {
            continue;
        }
        auto it = at.find(line.title);
        if (it == at.end()) {
            it = at.insert(line.title, figures.size());
            figures.push_back(TitleFigures{line.title, 0, 0.0, 0, {}});
            sums.push_back(0.0);
        }
        TitleFigures& f = figures[*it];
        ++f.drills;
        f.latestResult = line.result;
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
    for (std::int16_t code = Module1::kKindAddition; code <= Module1::kKindMultiplication; ++code) {
        if (const Module1::SectionArray* sections = Module1::SectionsOfKind(code)) {
            add(*sections, Module1::KindName(code));
        }
    }
    return kinds;
}

QString KindOfLine(const GradeLine& line, const QHash<QString, QString>& titleKinds) {
    if (line.kind == LineKind::GenerationError) {
        return line.kindName;
    }
    if (const auto it = titleKinds.find(line.title); it != titleKinds.end()) {
        return *it;
    }
    return line.kind == LineKind::Score ? QStringLiteral("さんすう") : QStringLiteral("かず");
}

QString IsoDate(QDate date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {
QString CsvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
} // namespace

QString CsvText(const std::vector<const GradeLine*>& lines,
                const std::function<QString(const GradeLine&)>& kindOf) {
    QString csv = QStringLiteral("日付,種類,タイトル,結果\r\n");
    for (const GradeLine* line : lines) {
        csv += IsoDate(line->date) + u',' + CsvField(kindOf(*line)) + u',' + CsvField(line->title) +
               u',' + CsvField(line->result) + QStringLiteral("\r\n");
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

} // namespace Grades
