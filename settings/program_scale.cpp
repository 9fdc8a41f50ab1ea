#include "settings/program_scale.h"

#include <algorithm>

namespace Module1 {

QString ProgramScaleText(double scale) {
    return QString::number(scale, 'g', 3);
}

double ReadProgramScale(const QString& folder) {
    SectionArray sections;
    if (LoadIniFile(sections, folder + kProgramScaleFile) == 0 || sections[0].values.isEmpty()) {
        return 1.0;
    }
    // Only the offered scales: a mistyped value leaves the program at its normal size.
    const QString text = sections[0].values[0].trimmed();
    const auto offered = std::find_if(kProgramScales.begin(), kProgramScales.end(),
                                      [&text](double s) { return ProgramScaleText(s) == text; });
    return offered != kProgramScales.end() ? *offered : 1.0;
}

IniWriteResult WriteProgramScale(const QString& folder, double scale) {
    SectionArray sections;
    LoadIniFile(sections, folder + kProgramScaleFile);
    IniSection section = sections.empty() ? IniSection{} : sections[0];
    if (section.name.isEmpty()) {
        section.name = QStringLiteral("hyouji");
    }
    if (section.keys.isEmpty()) {
        section.keys = {QStringLiteral("scale")};
        section.values = {QString()};
    }
    section.values[0] = ProgramScaleText(scale);
    section.count = static_cast<std::int32_t>(section.keys.size());
    return WriteIniSection(section, folder + kProgramScaleFile);
}

} // namespace Module1
