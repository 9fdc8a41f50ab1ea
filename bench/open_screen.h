#pragma once
// Opening a screen from its menu, click to last paint, beside a bare Qt window of the same size
// with as many plain labels and buttons as the screen has widgets: the first opening (the
// screen built on the click) beside a bare window built in the timed part, and the reopening
// (the screen the menu built while it stood idle, where it does) beside a bare window built
// and prepared in the untimed part the same way. A screen that never paints fails the run.

#include "app/all_screens.h"
#include "bench/ratio_reporter.h"
#include "settings/data_folder.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

// Counts the paint events of one window and the widgets in it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == window_ || window_->isAncestorOf(static_cast<QWidget*>(watched)))) {
            ++count;
        }
        return false;
    }
    long count = 0;

private:
    QWidget* window_;
};

// Runs events until the window has painted and a further turn paints nothing in it (deferred
// pictures and layouts included); false when it never painted or never stopped painting.
[[nodiscard]] inline bool LastPaintSettles(QWidget* window) {
    if (window == nullptr) {
        return false;
    }
    const PaintCounter counter(window);
    long seen = 0;
    for (int turn = 0; turn < 100; ++turn) {
        QCoreApplication::processEvents();
        if (counter.count > 0 && counter.count == seen) {
            return true;
        }
        seen = counter.count;
    }
    return false;
}

// The same, and a window that never painted ends the benchmark program with an error: no figure
// may time a screen that was not drawn.
inline void WaitForLastPaint(QWidget* window) {
    if (!LastPaintSettles(window)) {
        std::fprintf(stderr, "%s never painted: no figure\n",
                     window != nullptr ? qUtf8Printable(window->objectName()) : "a window");
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

// Inside a benchmark's loop: ends the run with an error when the window did not paint.
inline bool PaintedOrFail(benchmark::State& state, QWidget* window, const std::string& what) {
    if (LastPaintSettles(window)) {
        return true;
    }
    state.SkipWithError((what + " never painted").c_str());
    return false;
}

// Events posted by a close or hide, and the idle turn after them (screens built ahead), without
// waiting for a paint.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Offscreen unless the command's environment names a platform (Xvfb, a desktop).
inline void DefaultToOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// The shipped settings files copied into folder and read, as the program does at start.
inline bool UseShippedSettings(const QString& folder) {
    const QDir data(QStringLiteral(SANSU_SOURCE_DIR "/data"));
    for (const QString& name : data.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        if (!QFile::copy(data.filePath(name), folder + QLatin1Char('/') + name)) {
            std::fprintf(stderr, "cannot copy the shipped settings\n");
            return false;
        }
    }
    Module1::SetAppDir(folder);
    // Sounds and pictures come from the build's program folder, as an installed program's do.
    Module1::ShippedDataFolder = QStringLiteral(SANSU_PROGRAM_DIR);
    Module1::LoadMessageSettings();
    Module1::LoadDrillSettings();
    return true;
}

struct Shape {
    QSize size;
    qsizetype widgets = 0;
};

inline Shape ShapeOf(const QWidget* window) {
    return {window->size(), window->findChildren<QWidget*>().size()};
}

// What a screen built ahead has done before it is asked for (Toolkit::Screen::PrepareToShow):
// its native window, its polish and its drawing buffer written once.
inline void PrepareBareWindow(QWidget* window) {
    (void)window->winId(); // creates the native window, as create() does
    window->ensurePolished();
    window->layout()->activate();
    if (QBackingStore* store = window->backingStore()) {
        const QRect all = window->rect();
        store->resize(all.size());
        store->beginPaint(all);
        if (QPaintDevice* device = store->paintDevice()) {
            QPainter(device).fillRect(all, window->palette().window());
        }
        store->endPaint();
    }
}

inline QWidget* NewBareWindow(const Shape& shape) {
    auto* window = new QWidget;
    window->setFont(QFont(QStringLiteral("IPAPGothic"), 12));
    auto* grid = new QGridLayout(window);
    const qsizetype rows = (shape.widgets + 1) / 2;
    for (qsizetype i = 0; i < shape.widgets; ++i) {
        const int row = static_cast<int>(i % rows);
        QWidget* w = i < rows ? static_cast<QWidget*>(new QLabel(
                                    QStringLiteral("もんだい %1 を よく よんでね").arg(i + 1)))
                              : new QPushButton(QStringLiteral("こたえ %1").arg(i + 1));
        grid->addWidget(w, row, i < rows ? 0 : 1);
    }
    window->setFixedSize(shape.size);
    return window;
}

// open() clicks the menu's button and returns the window it opened; back() goes (back) to a
// freshly loaded menu and is not timed.
struct Opening {
    std::string name; // "card drill"
    std::function<QWidget*()> open;
    std::function<void()> back;
};

// Clicks button in menu and returns screen; going back unloads screen and shows menu, loaded
// afresh when freshMenu says so (the arithmetic menus keep the chosen set otherwise).
inline Opening ButtonOpening(std::string name, QString menu, QString button, QString screen,
                             bool freshMenu) {
    return {std::move(name),
            [menu, button, screen] {
                Toolkit::Loaded(menu)->findChild<QPushButton*>(button)->click();
                return Toolkit::Loaded(screen);
            },
            [menu, screen, freshMenu] {
                Toolkit::Unload(screen);
                if (freshMenu) {
                    Toolkit::Unload(menu);
                }
                Toolkit::Show(menu);
            }};
}

// A card drill opened from the たしざん menu's カード button.
inline Opening CardDrillOpening() {
    return ButtonOpening("card drill", QStringLiteral("たしざん"), QStringLiteral("カードボタン"),
                         QStringLiteral("カード"), true);
}

// Goes back and lets the menu stand idle; true when a window was built meanwhile, hidden until
// asked for (a screen built ahead).
inline bool BackBuildsAhead(const Opening& o) {
    o.back();
    QList<QPointer<QWidget>> before;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        before.append(w);
    }
    Settle();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() && !before.contains(QPointer<QWidget>(w))) {
            return true;
        }
    }
    return false;
}

// Goes back with nothing built ahead: every screen and spare gone, the menu loaded afresh.
inline void BackWithNothingAhead(const Opening& o) {
    o.back();
    Toolkit::UnloadAll();
    o.back();
    Settle();
}

// Registers "first/NAME", "again/NAME" and their floors "bare-first/NAME", "bare-again/NAME",
// after opening once for the shape. False when the screen did not open or paint.
inline bool RegisterOpening(const Opening& o) {
    BackWithNothingAhead(o);
    QWidget* opened = o.open();
    if (!LastPaintSettles(opened)) {
        std::fprintf(stderr, "%s: never painted\n", o.name.c_str());
        return false;
    }
    const Shape shape = ShapeOf(opened);
    const bool ahead = BackBuildsAhead(o);
    benchmark::RegisterBenchmark(("first/" + o.name).c_str(), [o](benchmark::State& state) {
        BackWithNothingAhead(o);
        for (auto _ : state) {
            if (!PaintedOrFail(state, o.open(), o.name)) {
                break;
            }
            state.PauseTiming();
            BackWithNothingAhead(o);
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("again/" + o.name).c_str(), [o](benchmark::State& state) {
        BackBuildsAhead(o); // other benchmarks of the program may have left elsewhere
        for (auto _ : state) {
            if (!PaintedOrFail(state, o.open(), o.name)) {
                break;
            }
            state.PauseTiming();
            BackBuildsAhead(o);
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);
    // The floors: built on the click, or built and prepared while idle as the screen was.
    const auto bare = [shape](bool builtAhead) {
        return [shape, builtAhead](benchmark::State& state) {
            QWidget* window = nullptr;
            for (auto _ : state) {
                if (window == nullptr) {
                    window = NewBareWindow(shape);
                }
                window->show();
                if (!PaintedOrFail(state, window, "the bare window")) {
                    break;
                }
                state.PauseTiming();
                delete window;
                window = nullptr;
                Settle();
                if (builtAhead) {
                    window = NewBareWindow(shape);
                    PrepareBareWindow(window);
                }
                state.ResumeTiming();
            }
            delete window;
        };
    };
    benchmark::RegisterBenchmark(("bare-first/" + o.name).c_str(), bare(false))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("bare-again/" + o.name).c_str(), bare(ahead))
        ->Unit(benchmark::kMillisecond);
    std::printf("%s: %dx%d, %lld widgets; %s\n", o.name.c_str(), shape.size.width(),
                shape.size.height(), static_cast<long long>(shape.widgets),
                ahead ? "built ahead for reopening" : "built on every opening");
    return true;
}

// benchmark::Initialize with, unless the command line says otherwise, nine repetitions of each
// benchmark in random interleaving, so that an opening and its bare window share the machine's
// moods; the medians are compared. Returns the arguments left over, as benchmark::Initialize
// leaves them.
inline char** InitializeInterleaved(int* argc, char** argv) {
    static std::vector<std::string> args(argv, argv + *argc);
    static std::vector<char*> pointers;
    const bool chosen = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a.rfind("--benchmark_repetitions", 0) == 0;
    });
    if (!chosen) {
        args.insert(args.begin() + 1,
                    {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
                     "--benchmark_report_aggregates_only=true"});
    }
    for (std::string& a : args) {
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    benchmark::Initialize(argc, pointers.data());
    return pointers.data();
}

// Prints each opening's ratios to its floors; the target is 1.15x, and one 60 Hz frame.
inline void PrintOpeningRatios(const RatioReporter& reporter, const std::vector<Opening>& all) {
    for (const Opening& o : all) {
        for (const std::string way : {"first", "again"}) {
            const std::string label = way + " " + o.name + " / bare window";
            const std::string run = way + "/" + o.name;
            if (reporter.PrintRatio(label.c_str(), run, "bare-" + run, "")) {
                std::printf("  (%.2f ms; target 1.15x, under 16 ms)\n", reporter.Time(run));
            }
        }
    }
}

// Registers the openings, runs them interleaved beside their bare windows (and whatever else
// the program registered) into reporter and prints the openings' ratios.
// False when an opening did not paint or a benchmark ended with an error.
[[nodiscard]] inline bool RunOpenings(int* argc, char** argv, const std::vector<Opening>& openings,
                                      RatioReporter& reporter) {
    for (const Opening& o : openings) {
        if (!RegisterOpening(o)) {
            return false;
        }
    }
    InitializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintOpeningRatios(reporter, openings);
    return !reporter.Failed();
}

[[nodiscard]] inline bool RunOpenings(int* argc, char** argv,
                                      const std::vector<Opening>& openings) {
    RatioReporter reporter;
    return RunOpenings(argc, argv, openings, reporter);
}

// The whole of a benchmark that times openings alone: the program's application set up with
// the shipped settings, then the openings run and reported. The exit status of main.
inline int RunShippedOpenings(int argc, char** argv, const std::vector<Opening>& openings) {
    DefaultToOffscreen();
    QApplication app(argc, argv);
    App::PrepareApplication();
    QTemporaryDir settings;
    if (!UseShippedSettings(settings.path())) {
        return 1;
    }
    return RunOpenings(&argc, argv, openings) ? 0 : 1;
}

} // namespace Bench
