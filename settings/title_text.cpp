/*
 * Filters by UTF-16 unit; surrogate halves are not control characters, so pairs stay whole.
 */
#include "settings/title_text.h"

namespace Module1 {

QString WithoutControlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control) {
            out += c;
        }
    }
    return out;
}

} // namespace Module1
