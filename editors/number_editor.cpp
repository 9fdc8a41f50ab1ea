#include "editors/number_editor.h"

#include "drill/numbers.h"
#include "editors/editor_records.h"
#include "settings/settings_state.h"
#include "toolkit/geometry.h"
#include "toolkit/screen_names.h"

#include <array>

namespace Editors {

namespace {

constexpr int kFirstRowTop = 840;
constexpr int kRowStep = 1500;
constexpr std::array<EntryDefault, 3> kDefaults{{{u"タイトル", {}}, {u"Ｘmin", {}}, {u"Xmax", {}}}};

constexpr EditorLayout kLayout{QSize(12975, 8700),
                               u"かず　問題設定画面",
                               QRect(240, 120, 7200, 600),
                               u"Command3",
                               u"保存してもどる",
                               QRect(7920, 7680, 2280, 600),
                               QRect(10440, 7680, 2280, 600),
                               7800,
                               12720,
                               11,
                               8};

constexpr std::array<HelpLine, 4> kHelp{{
    {u"タイトル ： 問題タイトルを記入してください", Toolkit::kBlack},
    {u"かずの範囲　：　Ｘｍｉｎ以上　Ｘmax以下のランダムな値", Toolkit::kBlack},
    {u"注） 0 < Xmin <= Xmax <= 10 の範囲で設定してください。", Toolkit::kRed},
    {u" 　 ［設定の保存］で確認ができます。", Toolkit::kRed},
}};

// A whole number exactly as the drills read it: nearest integer equal to the leading number.
bool IsWhole(const QString& text) {
    const std::optional<std::int16_t> value = Module1::ToInt16(text);
    return value && static_cast<double>(*value) == Module1::LeadingNumber(text);
}

} // namespace

NumberEditor::NumberEditor()
    : ProblemSetEditor(
          Toolkit::kNumberEditor,
          Records{&Module1::KazuSections, QStringLiteral("kazu.ini"), kDefaults, u"かず", 3},
          kLayout) {
    setWindowTitle(QStringLiteral("かず問題設定画面"));
    SetCentred(false);
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        BuildSet(s);
    }
    AddHelpBlock(kHelp, kFirstRowTop);
    BuildShell();
}

void NumberEditor::BuildSet(int set) {
    const int top = kFirstRowTop + (set - 1) * kRowStep;
    const QFont font = Font(12);
    AddSetFrame(set, QRect(120, top, 7320, 1420));
    AddSetNumber(set, 6, QRect(240, top + 120, 420, 480), 15.75);
    AddSetLabel(set, 5, u"タイトル", QRect(720, top + 180, 960, 360), font);
    AddSetBox(set, 0, QStringLiteral("タイトル"), QRect(1680, top + 90, 5520, 480), 15.75);
    AddSetLabel(set, 7, u"Ｘmin", QRect(1680, top + 630, 1100, 270), font);
    AddSetLabel(set, 8, u"Xmax", QRect(3240, top + 630, 1100, 270), font);
    AddSetLabel(set, 0, u"～", QRect(2820, top + 900, 360, 480), font);
    AddSetBox(set, 1, QStringLiteral("Ｘmin"), QRect(1680, top + 900, 1100, 480), 15.75);
    AddSetBox(set, 2, QStringLiteral("Xmax"), QRect(3240, top + 900, 1100, 480), 15.75);
}

bool NumberEditor::RangeUsable(const QString& minText, const QString& maxText) {
    const double xMin = Module1::LeadingNumber(minText);
    const double xMax = Module1::LeadingNumber(maxText);
    if (xMin <= 0 || xMin > xMax || xMax > 10) {
        return false;
    }
    // The drills read each bound as the nearest whole number; "0.4" or "5abc" would not be what
    // the check just passed.
    return IsWhole(minText) && IsWhole(maxText);
}

bool NumberEditor::CheckSets(bool) {
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        const QStringList& v = Record(s).values;
        if (!RangeUsable(v[1], v[2])) {
            ShowSetError(QStringLiteral("問題設定エラーです。設定を確認してください"), s);
            return false;
        }
    }
    return true;
}

} // namespace Editors
