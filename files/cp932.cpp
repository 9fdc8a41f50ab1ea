#include "files/cp932.h"

#include <QtEndian>
#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace Module1 {

namespace {

// Reading needs no iconv: the table holds what iconv's code page 932 decodes, byte by byte.
#include "cp932_table.inc"

// Input methods on Linux produce the JIS forms of these characters, which Windows' code page
// 932 table lacks; Windows users type the code page's own forms. Mapping them keeps a teacher's
// "〜" or "－" from being refused.
constexpr std::pair<char16_t, char16_t> kJisToCp932[] = {
    {u'\u301C', u'\uFF5E'}, // WAVE DASH -> FULLWIDTH TILDE
    {u'\u2016', u'\u2225'}, // DOUBLE VERTICAL LINE -> PARALLEL TO
    {u'\u2212', u'\uFF0D'}, // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
    {u'\u00A2', u'\uFFE0'}, // CENT SIGN
    {u'\u00A3', u'\uFFE1'}, // POUND SIGN
    {u'\u00AC', u'\uFFE2'}, // NOT SIGN
    {u'\u2014', u'\u2015'}, // EM DASH -> HORIZONTAL BAR
};

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

QString ToCp932Forms(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        for (const auto& [jis, cp] : kJisToCp932) {
            if (c.unicode() == jis) {
                c = QChar(cp);
            }
        }
    }
    return out;
}

// One encoding descriptor for the whole run, opened on the first write: opening one costs far more
// than converting a line. Code page 932 keeps no shift state, so a reset after an error is all a
// reuse needs.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }
    void reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

const Converter& Encoder() {
    thread_local const Converter conv("CP932", kUtf16);
    return conv;
}

} // namespace

std::optional<QByteArray> EncodeCp932(const QString& text) {
    if (text.isEmpty()) {
        return QByteArray();
    }
    // Code page 932 agrees with ASCII on its first 128 codes.
    if (IsAscii(text)) {
        return text.toLatin1();
    }
    QString forms = ToCp932Forms(text);
    const Converter& conv = Encoder();
    if (!conv.ok()) {
        return std::nullopt;
    }
    // Every UTF-16 unit becomes at most two bytes.
    QByteArray out(forms.size() * 2, Qt::Uninitialized);
    char* in = reinterpret_cast<char*>(forms.data());
    std::size_t inLeft = static_cast<std::size_t>(forms.size()) * sizeof(char16_t);
    char* dst = out.data();
    std::size_t outLeft = static_cast<std::size_t>(out.size());
    const std::size_t rc = iconv(conv.get(), &in, &inLeft, &dst, &outLeft);
    conv.reset();
    if (rc == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.truncate(static_cast<qsizetype>(dst - out.data()));
    return out;
}

QString DecodeCp932(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    if (IsAscii(bytes)) {
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    // Every character of code page 932 lies in the basic plane and takes one or two bytes, so
    // the text never has more units than the input has bytes.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* dst = begin;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = in + bytes.size();
    while (in < end) {
        const char16_t single = kSingle[*in];
        if (single != kLead) {
            *dst++ = single == kInvalid ? u'\uFFFD' : single;
            ++in;
            continue;
        }
        const char16_t pair = in + 1 < end ? kPairs[kRowOf[*in]][in[1]] : kInvalid;
        // An invalid or truncated pair: one replacement character for the lead byte, and the
        // next byte is read afresh, as iconv resumes there.
        *dst++ = pair == kInvalid ? u'\uFFFD' : pair;
        in += pair == kInvalid ? 1 : 2;
    }
    out.truncate(static_cast<qsizetype>(dst - begin));
    return out;
}

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool IsCp932Encodable(const QString& text) {
    return EncodeCp932(text).has_value();
}

std::optional<QString> FirstCharacterNotInCp932(const QString& text) {
    if (IsCp932Encodable(text)) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!IsCp932Encodable(character)) {
            return character;
        }
        i += length;
    }
    return text;
}

} // namespace Module1
