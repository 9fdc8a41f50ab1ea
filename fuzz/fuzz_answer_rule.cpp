// Feeds arbitrary answers to the drill answer rule: a typed text is either no number (no try
// counted) or a number that begins with a digit, and a drill's tallies stay within their bounds
// whatever the child types.

#include "drill/answer_rule.h"
#include "drill/numbers.h"
#include "fuzz/fuzz_check.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void CheckReading(const QString& text) {
    const std::optional<double> v = Module1::AnswerNumber(text);
    if (v) {
        FUZZ_CHECK(!text.isEmpty() && text.at(0) >= QLatin1Char('0') &&
                   text.at(0) <= QLatin1Char('9'));
        FUZZ_CHECK(!std::isnan(*v) && *v >= 0);
    }
}

void CheckDrill(const QString& all, double answer) {
    Module1::DrillProgress drill;
    for (const QString& text : all.split(QLatin1Char('\n'))) {
        const bool wasFinished = drill.IsFinished();
        const std::int16_t before = drill.CurrentProblem();
        const Module1::Judgement j = drill.Judge(text, answer);
        if (wasFinished) {
            FUZZ_CHECK(j == Module1::Judgement::Finished);
            continue;
        }
        FUZZ_CHECK(j != Module1::Judgement::Finished);
        FUZZ_CHECK((j == Module1::Judgement::NotANumber) == !Module1::AnswerNumber(text));
        const bool moves = j == Module1::Judgement::Right || j == Module1::Judgement::GaveUp;
        FUZZ_CHECK(drill.CurrentProblem() == before + (moves ? 1 : 0));
    }
    int misses = 0;
    for (int p = 0; p < Module1::DrillProgress::kProblems; ++p) {
        FUZZ_CHECK(drill.MissCount(p) >= 0 && drill.MissCount(p) <= Module1::DrillProgress::kTries);
        misses += drill.MissCount(p);
    }
    FUZZ_CHECK(drill.Score() == 100 - 2 * misses);
    FUZZ_CHECK(drill.Score() >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the right answer (0 to 255, as the drills' answers are small), the
    // rest is what the child types, one Enter per line.
    const double answer = data[0];
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                            static_cast<qsizetype>(size - 1));
    for (const QString& text : typed.split(QLatin1Char('\n'))) {
        CheckReading(text);
    }
    CheckDrill(typed, answer);
    return 0;
}
