// Saving in an editor (たしざん設定's 設定の保存, with the shipped settings, its message box
// answered without being shown): the click to the file written, synced and in place, beside the
// same bytes written the plainest safe way (a new file beside it, written, synced, renamed over
// the old one, the folder synced).

#include "bench/open_screen.h"
#include "bench/ratio_reporter.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kEditor = QStringLiteral("たしざん設定");

QString gSaved;    // the file the editor writes
QByteArray gBytes; // what it wrote there

// The editor opened from the settings menu, as a teacher does.
QWidget* OpenEditor() {
    Toolkit::UnloadAll();
    Toolkit::Show(Toolkit::kSettingsMenu);
    (void)Bench::ClickIn(Toolkit::kSettingsMenu, QStringLiteral("Command1(0)"));
    QWidget* editor = Toolkit::Loaded(kEditor);
    Bench::WaitForLastPaint(editor);
    return editor;
}

QPushButton* SaveButton(QWidget* editor) {
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("設定の保存")) {
            return button;
        }
    }
    return nullptr;
}

// The newest file of the folder, the one a save just replaced.
QString NewestIni(const QString& folder) {
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : files.front().absoluteFilePath();
}

void BM_Save(benchmark::State& state) {
    QWidget* editor = OpenEditor();
    QPushButton* save = SaveButton(editor);
    const QDateTime before = QFileInfo(gSaved).lastModified();
    for (auto _ : state) {
        save->click();
        QCoreApplication::processEvents();
    }
    if (!(QFileInfo(gSaved).lastModified() > before)) {
        state.SkipWithError("the save wrote nothing");
    }
    Toolkit::UnloadAll();
    Bench::Settle();
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

void BM_BareSave(benchmark::State& state) {
    const QByteArray target =
        QFile::encodeName(QFileInfo(gSaved).dir().filePath(QStringLiteral("floor.ini")));
    const QByteArray temporary = target + ".new";
    const QByteArray folder = QFile::encodeName(QFileInfo(gSaved).absolutePath());
    for (auto _ : state) {
        const int fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && WriteAll(fd, gBytes) && ::fsync(fd) == 0;
        ok = fd >= 0 && ::close(fd) == 0 && ok;
        ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dir >= 0 && ::fsync(dir) == 0;
        if (dir >= 0) {
            ::close(dir);
        }
        if (!ok) {
            state.SkipWithError("the bare save failed");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    App::PrepareApplication();
    QTemporaryDir settings;
    if (!Bench::UseShippedSettings(settings.path())) {
        return 1;
    }
    Toolkit::SetMessageBoxAnswererForTesting(
        [](const Toolkit::MessageBoxCall&) { return Toolkit::kMsgOk; });
    // One save first, for the file it writes and its bytes.
    QWidget* editor = OpenEditor();
    QPushButton* save = editor != nullptr ? SaveButton(editor) : nullptr;
    if (save == nullptr) {
        std::fprintf(stderr, "no 設定の保存 in %s\n", qUtf8Printable(kEditor));
        return 1;
    }
    save->click();
    gSaved = NewestIni(settings.path());
    QFile saved(gSaved);
    if (gSaved.isEmpty() || !saved.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the save wrote no settings file\n");
        return 1;
    }
    gBytes = saved.readAll();
    std::printf("editor save: %s, %lld bytes\n", qUtf8Printable(QFileInfo(gSaved).fileName()),
                static_cast<long long>(gBytes.size()));
    benchmark::RegisterBenchmark("save/editor", BM_Save)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare-save/editor", BM_BareSave)->Unit(benchmark::kMillisecond);
    Bench::InitializeInterleaved(&argc, argv);
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.PrintRatio("save in the editor / bare save", "save/editor", "bare-save/editor",
                            "")) {
        std::printf("  (%.2f ms, floor %.2f ms; target 1.3x)\n", reporter.Time("save/editor"),
                    reporter.Time("bare-save/editor"));
    }
    return reporter.Failed() ? 1 : 0;
}
