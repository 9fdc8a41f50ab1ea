// The shipped sounds: every file the drills play is there, a plain wave file, short and without
// long silence at either end.

#include <QFile>
#include <QTest>
#include <QtEndian>
#include <cstdlib>

namespace {

// Parses each sound named in the test's table by hand and measures its samples against limits.
// ReadWave turns a path into a Wave, which keeps its zero defaults when the file cannot be opened
// or parsed; QuietMs then measures the silence at one end of its data. The format comparisons run
// before the measurements, because the length is divided by the rate and the samples are read as
// 16-bit mono.
struct Wave {
    quint16 format = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    QByteArray data;
};

// The fmt and data chunks of a RIFF wave file; an empty result when it is none.
Wave ReadWave(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray b = f.readAll();
    Wave w;
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        return {};
    }
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const auto size =
            static_cast<qsizetype>(qFromLittleEndian<quint32>(b.constData() + at + 4));
        const char* body = b.constData() + at + 8;
        if (at + 8 + size > b.size()) {
            return {};
        }
        if (id == "fmt " && size >= 16) {
            w.format = qFromLittleEndian<quint16>(body);
            w.channels = qFromLittleEndian<quint16>(body + 2);
            w.rate = qFromLittleEndian<quint32>(body + 4);
            w.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            w.data = QByteArray(body, size);
        }
        // A body of odd size is followed by a pad byte that its size does not count: size 5 moves
        // on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return w;
}

// Milliseconds from the start (or, reversed, the end) to the first sample above 1 % of full scale.
int QuietMs(const Wave& w, bool fromEnd) {
    const qsizetype n = w.data.size() / 2;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype k = fromEnd ? n - 1 - i : i;
        if (std::abs(int{qFromLittleEndian<qint16>(w.data.constData() + 2 * k)}) > 327) {
            return static_cast<int>(i * 1000 / w.rate);
        }
    }
    // No loud sample at all counts as quiet for the whole length. The divisor is at least 1, so an
    // empty Wave with rate 0 gives 0 instead of a division by zero.
    return static_cast<int>(n * 1000 / std::max<quint32>(w.rate, 1));
}

} // namespace

class SoundFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedSoundIsShortMonoWave_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("longestMs");
        for (int n = 1; n <= 10; ++n) {
            QTest::newRow(qPrintable(QString::number(n)))
                << QStringLiteral("%1.wav").arg(n) << 1000;
        }
        QTest::newRow("all") << QStringLiteral("all.wav") << 1200;
        QTest::newRow("maru") << QStringLiteral("maru.wav") << 1000;
        QTest::newRow("batu") << QStringLiteral("batu.wav") << 1000;
    }
    void shippedSoundIsShortMonoWave() {
        QFETCH(QString, name);
        QFETCH(int, longestMs);
        const Wave w = ReadWave(QStringLiteral(SANSU_SOURCE_DIR "/sound/") + name);
        QCOMPARE(w.format, quint16{1}); // PCM
        QCOMPARE(w.channels, quint16{1});
        QCOMPARE(w.rate, quint32{22050});
        QCOMPARE(w.bits, quint16{16});
        // A sample takes two bytes, so 44100 bytes at 22050 Hz make 1000 ms. A rate of 0 has
        // already ended the test above.
        const int ms = static_cast<int>(w.data.size() / 2 * 1000 / w.rate);
        QVERIFY2(ms > 100 && ms <= longestMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QVERIFY2(QuietMs(w, false) < 30 && QuietMs(w, true) < 30, "silence padding at an end");
    }
};

QTEST_GUILESS_MAIN(SoundFilesTest)
#include "test_sound_files.moc"
