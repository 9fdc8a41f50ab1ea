// Decodes arbitrary bytes as code page 932, as every record and settings file from another
// machine is read: the decoder never fails, agrees with the system's iconv wherever iconv takes
// the bytes, keeps every line break where it was, and what it decodes without a replacement
// character encodes again to bytes that decode to the same text. The same bytes read as UTF-8
// (text typed or pasted) either encode whole or name the first character that cannot.

#include "files/cp932.h"
#include "fuzz/fuzz_check.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <optional>

namespace {

// iconv's own reading of the bytes as UTF-16; nullopt where it refuses any of them.
std::optional<QString> IconvDecode(const QByteArray& bytes) {
    static const iconv_t cd = iconv_open("UTF-16LE", "CP932");
    FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out(bytes.size() * 2 + 2, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    std::size_t inLeft = static_cast<std::size_t>(bytes.size());
    char* dst = out.data();
    std::size_t outLeft = static_cast<std::size_t>(out.size());
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    const auto units = static_cast<qsizetype>((dst - out.data()) / 2);
    return QString(reinterpret_cast<const QChar*>(out.constData()), units);
}

void CheckBytes(const QByteArray& bytes) {
    const QString text = Module1::DecodeCp932(bytes);
    FUZZ_CHECK(text.size() <= bytes.size());
    FUZZ_CHECK(text.count(QLatin1Char('\n')) == bytes.count('\n'));
    FUZZ_CHECK(text.count(QLatin1Char('\r')) == bytes.count('\r'));
    if (Module1::IsAscii(bytes)) {
        FUZZ_CHECK(text == QString::fromLatin1(bytes));
    }
    if (const std::optional<QString> expected = IconvDecode(bytes)) {
        FUZZ_CHECK(text == *expected);
    }
    if (!text.contains(QChar(0xFFFD))) {
        const std::optional<QByteArray> again = Module1::EncodeCp932(text);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(Module1::DecodeCp932(*again) == text);
    }
}

void CheckText(const QString& text) {
    const std::optional<QByteArray> bytes = Module1::EncodeCp932(text);
    const std::optional<QString> first = Module1::FirstCharacterNotInCp932(text);
    FUZZ_CHECK(bytes.has_value() == !first.has_value());
    FUZZ_CHECK(Module1::IsCp932Encodable(text) == bytes.has_value());
    if (first) {
        FUZZ_CHECK(text.contains(*first));
        FUZZ_CHECK(!Module1::IsCp932Encodable(*first));
        return;
    }
    // Some characters have a form of the code page's own ("〜" comes back as "～"), and that form
    // is stored the same way again.
    const QString back = Module1::DecodeCp932(*bytes);
    FUZZ_CHECK(back.size() == text.size());
    FUZZ_CHECK(Module1::EncodeCp932(back) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckBytes(bytes);
    CheckText(QString::fromUtf8(bytes));
    return 0;
}
