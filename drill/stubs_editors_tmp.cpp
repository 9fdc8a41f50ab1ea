#include <algorithm>
// Stand-ins until the drill core lands; removed when it does.
#include "drill/numbers.h"
#include "drill/sheet.h"
#include "settings/settings_state.h"


namespace Module1 {
double LeadingNumber(const QString& text) {
    QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && (t[n].isDigit() || t[n] == u'.' || (n == 0 && (t[n] == u'-' || t[n] == u'+')))) {
        ++n;
    }
    return t.left(n).toDouble();
}
bool MakeSheetForColumn(std::int16_t kindCode, int column) {
    const auto& p = SetParams;
    const auto c = static_cast<std::size_t>(column);
    GenError = 1;
    for (int x = std::min(p[2][c], p[1][c]); x <= std::max(p[2][c], p[1][c]); ++x) {
        for (int y = std::min(p[4][c], p[3][c]); y <= std::max(p[4][c], p[3][c]); ++y) {
            const int r = kindCode == 1 ? x + y : kindCode == 4 ? x * y : x - y;
            if (r >= p[6][c] && r <= p[5][c]) {
                GenError = 0;
            }
        }
    }
    return true;
}
} // namespace Module1
