// PlayWave against a real sound server: the test command starts a private PulseAudio server with
// a null sink and records the sink's monitor (tools/test-services.sh).

#include "number/play_wave.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kRate = 22050;

// A mono 16-bit wave file holding a tone of the given length.
QByteArray ToneWave(int milliseconds) {
    const int frames = kRate * milliseconds / 1000;
    QByteArray data;
    data.resize(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double v = 12000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate);
        qToLittleEndian(static_cast<qint16>(std::lround(v)), data.data() + 2 * i);
    }
    QByteArray wave;
    auto u32 = [&wave](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wave.append(b, 4);
    };
    auto u16 = [&wave](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wave.append(b, 2);
    };
    wave.append("RIFF");
    u32(static_cast<quint32>(36 + data.size()));
    wave.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    wave.append("data");
    u32(static_cast<quint32>(data.size()));
    return wave + data;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

// The loudest sample recorded from byte offset `from` on (s16le mono).
int PeakSince(const QString& recording, qint64 from) {
    QFile f(recording);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from)) {
        return 0;
    }
    const QByteArray bytes = f.readAll();
    int peak = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        peak = std::max(peak, std::abs(int{qFromLittleEndian<qint16>(bytes.constData() + i)}));
    }
    return peak;
}

} // namespace

class PlayWaveRealTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString folder_;

    // The server and recorder exist only under the test command; by hand there is nothing to
    // play to.
    bool HaveServer() {
        return !Env("SANSU_SOUND_SERVER").isEmpty() && !Env("SANSU_SOUND_RECORDING").isEmpty();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        folder_ = dir_.path() + QLatin1Char('/');
        WriteFile(folder_ + QStringLiteral("tone.wav"), ToneWave(800));
        WriteFile(folder_ + QStringLiteral("broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunk", 16));
    }

    void playsWholeFileAndBlocksUntilDone() {
        if (!HaveServer()) {
            QSKIP("no test sound server: run the tests through tools/test.sh, which starts one");
        }
        const QString recording = Env("SANSU_SOUND_RECORDING");
        QVERIFY2(
            QFile::exists(recording),
            qPrintable(QStringLiteral("the sound server or its recorder did not start; log: ") +
                       Env("SANSU_SOUND_LOG")));
        qputenv("PULSE_SERVER", Env("SANSU_SOUND_SERVER").toLocal8Bit());
        const qint64 before = QFile(recording).size();

        QElapsedTimer clock;
        clock.start();
        Module1::PlayWave(folder_, QStringLiteral("tone.wav"));
        const qint64 elapsed = clock.elapsed();

        qInfo("an 800 ms file played in %lld ms", elapsed);
        // Synchronous play: it cannot return before most of the 800 ms have been heard.
        QVERIFY2(elapsed >= 560, qPrintable(QStringLiteral("returned after %1 ms").arg(elapsed)));
        // The samples reached the sink: the recording grew with the tone, not with silence.
        QTRY_VERIFY2_WITH_TIMEOUT(PeakSince(recording, before) > 6000,
                                  "no tone arrived at the sink's monitor", 10000);
    }

    void unplayableFilesAreSilent_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QString() << QStringLiteral("nothing.wav");
        QTest::newRow("not a wave") << QString() << QStringLiteral("broken.wav");
        QTest::newRow("no separator added")
            << QStringLiteral("noslash") << QStringLiteral("tone.wav");
        QTest::newRow("empty name") << QString() << QString();
    }
    void unplayableFilesAreSilent() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        // Without the separator the path names no file: folder + name is taken literally.
        const QString base = folder.isEmpty() ? folder_ : dir_.path() + folder;
        Module1::PlayWave(base, name);
    }

    void noServerIsSilent() {
        const bool wasSet = qEnvironmentVariableIsSet("PULSE_SERVER");
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/sansu/pulse/native");
        Module1::PlayWave(folder_, QStringLiteral("tone.wav"));
        if (wasSet) {
            qputenv("PULSE_SERVER", saved);
        } else {
            qunsetenv("PULSE_SERVER");
        }
    }
};

QTEST_GUILESS_MAIN(PlayWaveRealTest)
#include "test_play_wave_real.moc"
