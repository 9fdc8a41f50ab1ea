#include "settings/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace Module1 {

namespace {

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

private:
    iconv_t cd_;
};

} // namespace

std::optional<QByteArray> EncodeCp932(const QString& text) {
    if (text.isEmpty()) {
        return QByteArray();
    }
    QByteArray utf8 = ToCp932Forms(text).toUtf8();
    Converter conv("CP932", "UTF-8");
    if (!conv.ok()) {
        return std::nullopt;
    }
    // Code page 932 never needs more bytes than UTF-8 for the same text.
    QByteArray out(utf8.size() + 4, Qt::Uninitialized);
    char* in = utf8.data();
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char* dst = out.data();
    std::size_t outLeft = static_cast<std::size_t>(out.size());
    if (iconv(conv.get(), &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.truncate(static_cast<qsizetype>(dst - out.data()));
    return out;
}

QString DecodeCp932(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    Converter conv("UTF-8", "CP932");
    if (!conv.ok()) {
        return QString::fromLatin1(bytes);
    }
    QByteArray input = bytes;
    char* in = input.data();
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    QByteArray out;
    std::vector<char> chunk(4096);
    while (inLeft > 0) {
        char* dst = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t rc = iconv(conv.get(), &in, &inLeft, &dst, &outLeft);
        out.append(chunk.data(), static_cast<qsizetype>(dst - chunk.data()));
        if (rc != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        // An invalid or truncated byte sequence: one replacement character, then go on.
        out.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return QString::fromUtf8(out);
}

bool IsCp932Encodable(const QString& text) {
    return EncodeCp932(text).has_value();
}

} // namespace Module1
