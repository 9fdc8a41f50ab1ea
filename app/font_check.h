#pragma once
// Without a font that covers Japanese every text of the program is an empty box. The start
// says so where it can still be read: on standard error in Japanese and English, and in an
// English box beside the start screen; then the program goes on.

#include <QString>

class QWidget;

namespace App {

// Some installed family holds hiragana and kanji.
bool HasJapaneseFont();

// The two lines for standard error, Japanese first.
QString NoJapaneseFontLines();

// When no Japanese font is installed: the lines on standard error now, and the box, which
// leaves the program running, over `start` once it is shown. Returns the box, or nullptr.
QWidget* TellWhenNoJapaneseFont(QWidget* start);

} // namespace App
