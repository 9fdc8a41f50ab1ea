#pragma once
// Titles are one line of plain text: a control character (a NUL, a TAB, a line break, an escape)
// typed, pasted or found in a file would break the grade record's line or hide in it.

#include <QString>

namespace Module1 {

// The text without its control characters (C0, DEL and C1); everything else stays.
QString WithoutControlCharacters(const QString& text);

} // namespace Module1
