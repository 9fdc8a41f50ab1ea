// PlayWave against a real sound server: the test command starts a private PulseAudio server with
// a null sink and records the sink's monitor (tools/test-services.sh). Also files and servers
// that are not what they seem, and the sound libraries being loaded only when a sound plays.

#include "toolkit/play_wave.h"
#include "toolkit/shared_library.h"
#include "toolkit/test_seams.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRate = 22050;

// A mono 16-bit wave file holding a tone of the given length.
QByteArray ToneWave(int milliseconds, int rate = kRate) {
    const int frames = rate * milliseconds / 1000;
    QByteArray data;
    data.resize(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double v = 12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate);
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
    u32(static_cast<quint32>(rate));
    u32(static_cast<quint32>(rate * 2));
    u16(2);
    u16(16);
    wave.append("data");
    u32(static_cast<quint32>(data.size()));
    return wave + data;
}

// A 42-byte FLAC file whose header claims 28 million frames of eight channels and holds none.
QByteArray HugeClaimFlac() {
    QByteArray info(34, '\0');
    info[0] = 0x10; // block sizes 4096
    info[2] = 0x10;
    // 44100 Hz (20 bits), 8 channels (3 bits: 7), 16 bits (5 bits: 15), 28 000 000 frames
    const quint64 packed =
        (quint64{44100} << 44) | (quint64{7} << 41) | (quint64{15} << 36) | quint64{28000000};
    qToBigEndian(packed, info.data() + 10);
    return QByteArray("fLaC\x80\0\0\x22", 8) + info;
}

bool Loaded(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// How a child process that ran body ended: "ended" when it returned, else how it was stopped.
QString InChild(const std::function<void()>& body, rlim_t dataLimit) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(20); // a child that blocks is ended, and the test says so
        if (dataLimit != RLIM_INFINITY) {
            const rlimit limit{dataLimit, dataLimit};
            setrlimit(RLIMIT_DATA, &limit);
        }
        body();
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return QStringLiteral("not started");
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status) == SIGALRM
                   ? QStringLiteral("blocked")
                   : QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    }
    return WEXITSTATUS(status) == 0 ? QStringLiteral("ended") : QStringLiteral("failed");
}

// The sanitizers reserve far more address space than any data limit allows.
#if defined(__SANITIZE_ADDRESS__)
#define SANSU_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANSU_ASAN 1
#endif
#endif
#if defined(SANSU_ASAN)
constexpr rlim_t kDataLimit = RLIM_INFINITY;
#else
constexpr rlim_t kDataLimit = rlim_t{256} << 20;
#endif

// Restores PULSE_SERVER when it goes.
class PulseServerVariable {
public:
    explicit PulseServerVariable(const QByteArray& value)
        : wasSet_(qEnvironmentVariableIsSet("PULSE_SERVER")), saved_(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", value);
    }
    ~PulseServerVariable() {
        if (wasSet_) {
            qputenv("PULSE_SERVER", saved_);
        } else {
            qunsetenv("PULSE_SERVER");
        }
    }

private:
    bool wasSet_;
    QByteArray saved_;
};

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
        WriteFile(folder_ + QStringLiteral("slow.wav"), ToneWave(60000, 1));
        WriteFile(folder_ + QStringLiteral("huge.flac"), HugeClaimFlac());
        QCOMPARE(mkfifo(QFile::encodeName(folder_ + QStringLiteral("fifo.wav")).constData(), 0600),
                 0);
    }

    // A start that plays no sound never loads the sound libraries.
    void librariesWaitForTheFirstSound() {
        QVERIFY(!Loaded("libsndfile.so"));
        QVERIFY(!Loaded("libpulse.so"));
        Toolkit::PlayWave(folder_, QStringLiteral("nothing.wav"));
        QVERIFY(Loaded("libsndfile.so"));
        QVERIFY(!Loaded("libpulse.so")); // no file to play, so no server asked
    }

    // Without the library a sound is as silent as without a server, and a later sound with the
    // library installed plays.
    void missingLibraryIsSilent() {
        Toolkit::SetMissingLibraryForTesting("libpulse.so.0");
        Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));
        Toolkit::SetMissingLibraryForTesting(nullptr);
        QVERIFY(!Loaded("libpulse.so"));
    }

    void noServerIsSilent() {
        PulseServerVariable server("unix:/nonexistent/sansu/pulse/native");
        Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));
        QVERIFY(Loaded("libpulse.so"));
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
        Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));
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
        Toolkit::PlayWave(base, name);
    }

    // Neither a FIFO, nor a file claiming a minute at 1 Hz, nor one claiming 28 million frames of
    // eight channels may block PlayWave or make it take the memory the claim implies.
    void oddFilesNeitherBlockNorAllocate_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("needsServer");
        QTest::newRow("FIFO") << QStringLiteral("fifo.wav") << false;
        QTest::newRow("a minute at 1 Hz in 164 bytes") << QStringLiteral("slow.wav") << true;
        QTest::newRow("28 million frames claimed") << QStringLiteral("huge.flac") << false;
    }
    void oddFilesNeitherBlockNorAllocate() {
        QFETCH(QString, name);
        QFETCH(bool, needsServer);
        QCOMPARE(QFileInfo(folder_ + name).size() <= 164, true);
        if (needsServer && !HaveServer()) {
            QSKIP("only a sound server would play it");
        }
        std::unique_ptr<PulseServerVariable> server;
        if (HaveServer()) {
            server = std::make_unique<PulseServerVariable>(Env("SANSU_SOUND_SERVER").toLocal8Bit());
        }
        QCOMPARE(InChild([&] { Toolkit::PlayWave(folder_, name); }, kDataLimit),
                 QStringLiteral("ended"));
    }

    // Near the end: afterwards the sounds are silent until a server answers. A server that takes
    // the connection and never answers is given a bounded wait once; the next sound does not try
    // it again.
    void silentServerIsTriedOnce() {
        const QString socketPath = dir_.path() + QStringLiteral("/silent");
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(socketPath);
        QVERIFY(static_cast<std::size_t>(native.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
        QCOMPARE(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        QCOMPARE(listen(listener, 8), 0);
        PulseServerVariable server("unix:" + native);

        Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));
        Toolkit::PlayWave(folder_, QStringLiteral("1.wav"));
        Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));

        int connections = 0;
        QCOMPARE(fcntl(listener, F_SETFL, O_NONBLOCK), 0);
        for (int fd; (fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            ++connections;
            close(fd);
        }
        close(listener);
        QCOMPARE(connections, 1);
    }

    // After that, a sound asks the hung server again only on a thread of its own: the sound
    // returns while the question is still open. A server that answers plays again.
    void hungServerIsAskedAgainOnlyInTheBackground() {
        const QString socketPath = dir_.path() + QStringLiteral("/hung");
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
        QCOMPARE(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        QCOMPARE(listen(listener, 8), 0);
        QCOMPARE(fcntl(listener, F_SETFL, O_NONBLOCK), 0);
        auto server = std::make_unique<PulseServerVariable>("unix:" + native);

        QTest::qWait(3500); // past the rest between two questions
        Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));
        int asked = -1;
        QTRY_VERIFY_WITH_TIMEOUT(asked >= 0 || (asked = accept4(listener, nullptr, nullptr,
                                                                SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0,
                                 4000);
        // The asker still holds the connection (it waits five seconds): not closed, only quiet.
        char bytes[256];
        ssize_t got = 0;
        while ((got = recv(asked, bytes, sizeof(bytes), 0)) > 0) {
        }
        QCOMPARE(got, ssize_t{-1});
        QCOMPARE(errno, EAGAIN);
        // No other sound asks meanwhile, in the foreground or not.
        Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));
        QCOMPARE(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC), -1);
        close(asked);
        close(listener);

        if (!HaveServer()) {
            return;
        }
        // Hung up on, the question ends, and the next sound finds a server that answers.
        server.reset();
        server = std::make_unique<PulseServerVariable>(Env("SANSU_SOUND_SERVER").toLocal8Bit());
        const auto playsWhole = [this] {
            QElapsedTimer clock;
            clock.start();
            Toolkit::PlayWave(folder_, QStringLiteral("tone.wav"));
            return clock.elapsed() >= 560;
        };
        QTRY_VERIFY_WITH_TIMEOUT(playsWhole(), 10000);
    }
};

QTEST_GUILESS_MAIN(PlayWaveRealTest)
#include "test_play_wave_real.moc"
