#pragma once
// The teacher's larger scale for the whole program, for a class with a child of low vision:
// kept in hyouji.ini in the data folder, read before the window system starts. A missing or
// unreadable file, or any other value, is the normal size.

#include "settings/ini_file.h"

#include <QString>
#include <array>

namespace Module1 {

inline const QString kProgramScaleFile = QStringLiteral("hyouji.ini");
// The scales offered; 1 is the normal size.
inline constexpr std::array<double, 4> kProgramScales{1.0, 1.25, 1.5, 2.0};

// The scale kept in folder (ending with '/'), 1 when none is.
double ReadProgramScale(const QString& folder);
// Keeps scale (one of kProgramScales) in folder's hyouji.ini, replacing the file whole.
[[nodiscard]] IniWriteResult WriteProgramScale(const QString& folder, double scale);

// "1.25" for a scale as the file holds it.
QString ProgramScaleText(double scale);

} // namespace Module1
