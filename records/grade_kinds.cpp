#include "records/grade_kinds.h"

#include "records/grade_record.h"
#include "records/squares_line.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

namespace Module1 {

namespace {

QHash<QString, QString> TitleKinds(bool sharedAsArithmetic) {
    QHash<QString, QString> kinds;
    const auto add = [&kinds, sharedAsArithmetic](const Module1::SectionArray& sections,
                                                  const QString& kind) {
        for (const Module1::IniSection& section : sections) {
            if (!section.values.isEmpty()) {
                const QString title = section.values[0].left(Module1::kTitleWidth).trimmed();
                const auto it = kinds.constFind(title);
                const bool shared = it != kinds.constEnd() && *it != kind;
                kinds.insert(title,
                             shared && sharedAsArithmetic ? QStringLiteral("さんすう") : kind);
            }
        }
    };
    add(Module1::KazuSections, QStringLiteral("かず"));
    for (const Module1::DrillKind& kind : Module1::kDrillKinds) {
        add(*kind.sections, kind.name.toString());
    }
    return kinds;
}

} // namespace

QHash<QString, QString> KindsOfSettingsTitles() {
    return TitleKinds(false);
}

QHash<QString, QString> AnswerKindsOfSettingsTitles() {
    return TitleKinds(true);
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

} // namespace Module1
