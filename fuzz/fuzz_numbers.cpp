// Feeds arbitrary texts to the 16-bit conversions: a converted value survives being written and
// read again, blanks around a number change nothing, it lies within a half of the number read,
// and a text without a leading number reads 0.

#include "drill/numbers.h"
#include "fuzz/fuzz_check.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const std::optional<std::int16_t> v = Module1::ToInt16(text);
    if (v) {
        FUZZ_CHECK(Module1::ToInt16(QString::number(*v)) == v);
        FUZZ_CHECK(Module1::ToInt16(QLatin1Char(' ') + text + QLatin1Char(' ')) == v);
        // The nearest integer is never more than a half away from the number read.
        FUZZ_CHECK(std::abs(Module1::LeadingNumber(text) - *v) <= 0.5 + 1e-9);
    }

    const double leading = Module1::LeadingNumber(text);
    if (!Module1::HasLeadingNumber(text)) {
        FUZZ_CHECK(leading == 0);
    }
    return 0;
}
