#pragma once
// The start-up sequence's GUI-free steps, called by the start screen in this order:
// FixAppDir, (GenError reset), LoadMessageSettings, (message, date, screen width),
// LoadDrillSettings.

#include <QString>
#include <cstdint>

namespace Module1 {

// dir with exactly one trailing separator: a directory that already ends in one gets none.
QString WithTrailingSeparator(const QString& dir);

// AppDir <- folder, with one separator.
void SetAppDir(const QString& folder);

// The start screen's share of fixing AppDir: the data folder the program's start chose stays;
// without one (a screen shown alone, in a test or a benchmark) it is programDir.
void FixAppDir(const QString& programDir);

// Whether AppDir names a folder that cannot be reached: its name on disk is not valid UTF-8 (a
// folder unpacked from another system, named in code page 932 bytes), so no file is found.
bool AppDirUnreachable();

// msg.ini into MsgSections. When AppDir is unreachable, the message says so instead, so that the
// teacher learns at start-up why no set and no grade works.
void LoadMessageSettings();

// kazu.ini, tashizan.ini, hikizan.ini, kankei.ini, kakezan.ini, in this order.
void LoadDrillSettings();

// Screen width in twips over twips per pixel, nearest integer with halves to even.
std::int16_t ScreenWidthFromTwips(double widthTwips, double twipsPerPixel);

// The message title and body of MsgSections[0]; empty texts when the file lacks them.
QString MessageTitle();
QString MessageBody();

} // namespace Module1
