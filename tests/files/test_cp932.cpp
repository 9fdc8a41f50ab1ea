// Code page 932 decoding: the awkward bytes by hand, and every byte pair as iconv decodes it.

#include "files/cp932.h"

#include <QTest>
#include <iconv.h>

namespace {

// Decoding straight through iconv: an invalid or cut sequence gives one U+FFFD for its first
// byte and decoding goes on at the next.
QString DecodeWithIconv(QByteArray bytes) {
    const iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return QStringLiteral("<no iconv>");
    }
    QString out(bytes.size(), Qt::Uninitialized);
    char* in = bytes.data();
    std::size_t inLeft = static_cast<std::size_t>(bytes.size());
    char* const begin = reinterpret_cast<char*>(out.data());
    char* dst = begin;
    std::size_t outLeft = static_cast<std::size_t>(out.size()) * 2;
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        dst[0] = '\xFD';
        dst[1] = '\xFF';
        dst += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.truncate(static_cast<qsizetype>((dst - begin) / 2));
    return out;
}

} // namespace

class Cp932Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesAwkwardBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("backslash and tilde stay ASCII") << QByteArray("a\\~") << u"a\\~"_qs;
        QTest::newRow("half-width kana") << QByteArray("\xa1\xb1\xdf") << u"\uFF61\uFF71\uFF9F"_qs;
        QTest::newRow("backslash as a trail byte") << QByteArray("\x83\x5c") << u"\u30BD"_qs;
        QTest::newRow("NEC special characters")
            << QByteArray("\x87\x40\x87\x90") << u"\u2460\u2252"_qs;
        QTest::newRow("NEC-selected IBM extensions")
            << QByteArray("\xed\x40\xee\xfc") << u"\u7E8A\uFF02"_qs;
        QTest::newRow("IBM extensions")
            << QByteArray("\xfa\x40\xfa\x55\xfc\x4b") << u"\u2170\uFFE4\u9ED1"_qs;
        QTest::newRow("user-defined area") << QByteArray("\xf0\x40\xf9\xfc") << u"\uE000\uE757"_qs;
        QTest::newRow("bytes that are no character")
            << QByteArray("\x80\xa0\xfd\xfe\xff") << u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"_qs;
        QTest::newRow("unassigned pairs")
            << QByteArray("\x85\x40\xeb\x40\xfc\x4c") << u"\uFFFD\u0040\uFFFD\u0040\uFFFD\u004C"_qs;
        QTest::newRow("invalid trail byte") << QByteArray("\x81\x20x") << u"\uFFFD x"_qs;
        QTest::newRow("trail byte 7F") << QByteArray("\x81\x7f") << u"\uFFFD\u007F"_qs;
        QTest::newRow("lead byte before a pair")
            << QByteArray("\x85\x82\xa0") << u"\uFFFD\u3042"_qs;
        QTest::newRow("lead byte at the end") << QByteArray("a\x82") << u"a\uFFFD"_qs;
        QTest::newRow("NUL inside") << QByteArray("\x82\xa0\0b", 4) << u"\u3042\u0000b"_qs;
    }
    void decodesAwkwardBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Module1::DecodeCp932(bytes), text);
    }

    // Each pair alone, cut short, and followed by another byte: the table must agree with iconv
    // on where a character ends as well as on what it is.
    void decodesEveryPairAsIconvDoes() {
        for (int lead = 0; lead < 256; ++lead) {
            QByteArray spaced;
            QByteArray packed;
            for (int trail = 0; trail < 256; ++trail) {
                const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
                spaced += QByteArray(pair, 2) + 'A';
                packed += QByteArray(pair, 2);
            }
            packed += static_cast<char>(lead);
            QCOMPARE(Module1::DecodeCp932(spaced), DecodeWithIconv(spaced));
            QCOMPARE(Module1::DecodeCp932(packed), DecodeWithIconv(packed));
        }
    }
};

QTEST_MAIN(Cp932Test)
#include "test_cp932.moc"
