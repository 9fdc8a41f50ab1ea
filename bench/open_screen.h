#pragma once
// Opening a screen from its menu, click to last paint, beside a bare Qt window like it (as many
// widgets, in the same places, fonts and texts, labels, buttons and line edits as plain Qt ones
// and every other widget empty): the first opening (the screen built on the click) beside the
// bare window built in the timed part, the reopening (the screen the menu built while it stood
// idle, where it does) beside the bare window built and prepared in the untimed part the same
// way, and the cold opening in a fresh process beside the bare window in a fresh process. A
// screen that never paints fails the run.

#include "app/all_screens.h"
#include "bench/ratio_reporter.h"
#include "settings/data_folder.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "toolkit/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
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

// The monotonic clock, in nanoseconds.
inline qint64 NowNs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.nsecsElapsed();
}

// Where the timed part of an iteration began (StartIteration) and where the turn of events that
// painted last, as LastPaintSettles saw it, ended.
inline qint64 gIterationStartNs = 0;
inline qint64 gLastPaintNs = 0;

inline void StartIteration() {
    gIterationStartNs = NowNs();
}

// The iteration's time under manual timing (UseManualTime): from StartIteration to the end of
// the last paint, without the quiet wait that told it was the last.
inline void SetTimeToLastPaint(benchmark::State& state) {
    state.SetIterationTime(static_cast<double>(gLastPaintNs - gIterationStartNs) / 1e9);
}

// Whether windows go to a display server (X, Wayland), which shows them when it and the window
// manager say so, rather than to a platform that paints them as they are shown (offscreen).
inline bool OnRealDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// How long nothing may paint on a display server before the last paint counts as the last (the
// window manager's focus and frame come a few milliseconds after the map), and the longest wait
// for a window to be shown and painted at all.
inline constexpr qint64 kQuietNs = 30'000'000;
inline constexpr qint64 kPaintBoundNs = 5'000'000'000;

// Runs events until the window is exposed, has painted and then paints nothing more in it
// (deferred pictures and layouts included): offscreen for one further turn, on a display
// server for kQuietNs, waiting for its events as they come. False when it never painted or
// never stopped painting; gLastPaintNs holds the end of the turn that painted last.
[[nodiscard]] inline bool LastPaintSettles(QWidget* window) {
    if (window == nullptr) {
        return false;
    }
    const PaintCounter counter(window);
    const auto exposed = [window] {
        return window->windowHandle() != nullptr && window->windowHandle()->isExposed();
    };
    long seen = 0;
    if (!OnRealDisplay()) {
        for (int turn = 0; turn < 100; ++turn) {
            QCoreApplication::processEvents();
            if (counter.count > 0 && counter.count == seen && exposed()) {
                return true;
            }
            if (counter.count != seen) {
                gLastPaintNs = NowNs();
            }
            seen = counter.count;
        }
        return false;
    }
    QTimer wake; // bounds each wait for the server's events
    wake.start(1);
    const qint64 start = NowNs();
    while (NowNs() - start < kPaintBoundNs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 now = NowNs();
        if (counter.count != seen) {
            seen = counter.count;
            gLastPaintNs = now;
        } else if (seen > 0 && exposed() && now - gLastPaintNs >= kQuietNs) {
            return true;
        }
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

// Inside a benchmark's loop under manual timing, after StartIteration: the iteration timed to
// the window's last paint, or the run ended with an error when it did not paint.
inline bool PaintedOrFail(benchmark::State& state, QWidget* window, const std::string& what) {
    if (LastPaintSettles(window)) {
        SetTimeToLastPaint(state);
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

// Offscreen unless the command's environment names a platform or a display (Xvfb, a desktop).
inline void DefaultToOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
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
    if (window->layout() != nullptr) {
        window->layout()->activate();
    }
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

// One widget of a window as a floor copies it: its kind, place, font and text.
struct WidgetLikeness {
    qint32 parent = -1; // its index in the list, -1 for the window itself
    qint8 kind = 'w';   // 'l' a label, 'b' a button, 'e' a line edit, 'w' any other
    QRect geometry;
    QFont font;
    QString text;
    bool hidden = false;
};

// A window's size and font and every widget in it, parents before their children.
struct WindowLikeness {
    QSize size;
    QFont font;
    std::vector<WidgetLikeness> widgets;
};

inline WindowLikeness LikenessOf(const QWidget* window) {
    WindowLikeness like{window->size(), window->font(), {}};
    std::function<void(const QWidget*, qint32)> walk = [&](const QWidget* from, qint32 parent) {
        for (QObject* object : from->children()) {
            auto* child = qobject_cast<const QWidget*>(object);
            if (child == nullptr || child->isWindow()) {
                continue;
            }
            WidgetLikeness w;
            w.parent = parent;
            w.geometry = child->geometry();
            w.font = child->font();
            w.hidden = child->isHidden();
            if (auto* label = qobject_cast<const QLabel*>(child)) {
                w.kind = 'l';
                w.text = label->text();
            } else if (auto* button = qobject_cast<const QAbstractButton*>(child)) {
                w.kind = 'b';
                w.text = button->text();
            } else if (auto* edit = qobject_cast<const QLineEdit*>(child)) {
                w.kind = 'e';
                w.text = edit->text();
            }
            like.widgets.push_back(w);
            walk(child, static_cast<qint32>(like.widgets.size()) - 1);
        }
    };
    walk(window, -1);
    return like;
}

// The plainest window like it: labels, buttons and line edits with their texts and fonts, every
// other widget an empty one, each where the original has it.
inline QWidget* NewWindowLike(const WindowLikeness& like) {
    auto* window = new QWidget;
    window->setFont(like.font);
    std::vector<QWidget*> made;
    made.reserve(like.widgets.size());
    for (const WidgetLikeness& w : like.widgets) {
        QWidget* parent = w.parent < 0 ? window : made[static_cast<std::size_t>(w.parent)];
        QWidget* widget = nullptr;
        switch (w.kind) {
        case 'l':
            widget = new QLabel(w.text, parent);
            break;
        case 'b':
            widget = new QPushButton(w.text, parent);
            break;
        case 'e':
            widget = new QLineEdit(w.text, parent);
            break;
        default:
            widget = new QWidget(parent);
        }
        widget->setFont(w.font);
        widget->setGeometry(w.geometry);
        widget->setHidden(w.hidden);
        made.push_back(widget);
    }
    window->setFixedSize(like.size);
    return window;
}

inline QByteArray Serialized(const WindowLikeness& like) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << like.size << like.font << static_cast<qint32>(like.widgets.size());
    for (const WidgetLikeness& w : like.widgets) {
        out << w.parent << w.kind << w.geometry << w.font << w.text << w.hidden;
    }
    return bytes;
}

inline WindowLikeness Deserialized(const QByteArray& bytes) {
    WindowLikeness like;
    QDataStream in(bytes);
    qint32 count = 0;
    in >> like.size >> like.font >> count;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        WidgetLikeness w;
        in >> w.parent >> w.kind >> w.geometry >> w.font >> w.text >> w.hidden;
        like.widgets.push_back(w);
    }
    return like;
}

// open() clicks the menu's button and returns the window it opened; back() goes (back) to a
// freshly loaded menu and is not timed. A way back (backTo) is timed the same way from the
// screen left, whose もどる open() clicks, to the screen gone back to, which stood built and
// hidden meanwhile; back() then leaves that screen shown and painted.
struct Opening {
    std::string name; // "card drill"
    std::function<QWidget*()> open;
    std::function<void()> back;
    bool backTo = false;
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

// Clicks the named button of a loaded screen; false when either is not there.
inline bool ClickIn(const QString& screen, const QString& button) {
    QWidget* window = Toolkit::Loaded(screen);
    auto* found = window != nullptr ? window->findChild<QPushButton*>(button) : nullptr;
    if (found == nullptr) {
        return false;
    }
    found->click();
    return true;
}

// A way back: reach() opens the screen from as the child has it before going back, shown and
// painted (untimed); the timed click is from's button (もどる), to the last paint of the screen
// to, which stood built and hidden meanwhile.
inline Opening BackOpening(std::string name, QString from, QString button, QString to,
                           std::function<void()> reach) {
    return {std::move(name),
            [from, button, to]() -> QWidget* {
                return ClickIn(from, button) ? Toolkit::Loaded(to) : nullptr;
            },
            [reach, from] {
                reach();
                (void)LastPaintSettles(Toolkit::Loaded(from));
            },
            true};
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

// The first window shown, as a likeness: the menu an opening starts from.
inline WindowLikeness ShownWindowLikeness() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            return LikenessOf(window);
        }
    }
    return {};
}

// What an opening's floors copy: the menu it starts from and the screen it opens.
struct OpeningLikeness {
    WindowLikeness menu;
    WindowLikeness screen;
};

// Times a registered opening by hand, to its last paint, in milliseconds. On a display server,
// where every paint is followed by a quiet wait that is not timed, each repetition gathers a
// tenth of Google Benchmark's default time, so that a run stays within minutes.
inline void TimedToLastPaint(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime();
    if (OnRealDisplay()) {
        b->MinTime(0.05);
    }
}

// A floor's windows: the one shown before the timed part (a window like the screen left, for a
// way back) and the one shown in it.
struct FloorWindows {
    QWidget* left = nullptr;
    QWidget* shown = nullptr;
};

// Ready for a floor's timed part: for a way back, the window like the screen left shown and
// painted; the window to show built and prepared when builtAhead says so.
inline FloorWindows PrepareFloor(const OpeningLikeness& like, bool backTo, bool builtAhead) {
    FloorWindows windows;
    if (backTo) {
        windows.left = NewWindowLike(like.menu);
        windows.left->show();
        (void)LastPaintSettles(windows.left);
    }
    if (builtAhead) {
        windows.shown = NewWindowLike(like.screen);
        PrepareBareWindow(windows.shown);
    }
    return windows;
}

// A floor's timed part: the window left hidden, the window built where it was not, shown and
// painted.
inline QWidget* ShowFloor(FloorWindows& windows, const WindowLikeness& screen) {
    if (windows.left != nullptr) {
        windows.left->hide();
    }
    if (windows.shown == nullptr) {
        windows.shown = NewWindowLike(screen);
    }
    windows.shown->show();
    return windows.shown;
}

inline void DropFloor(FloorWindows& windows) {
    delete windows.left;
    delete windows.shown;
    windows = {};
    Settle();
}

// Registers "first/NAME", "again/NAME" and their floors "bare-first/NAME", "bare-again/NAME"
// (a window like the screen: its widgets, places, fonts and texts), after opening once for its
// likeness (given in likeOut). Each is timed from the click to the last paint. False when the
// screen did not open or paint.
inline bool RegisterOpening(const Opening& o, OpeningLikeness* likeOut = nullptr) {
    BackWithNothingAhead(o);
    const WindowLikeness menu = ShownWindowLikeness();
    QWidget* opened = o.open();
    if (!LastPaintSettles(opened)) {
        std::fprintf(stderr, "%s: never painted\n", o.name.c_str());
        return false;
    }
    const Shape shape = ShapeOf(opened);
    const OpeningLikeness like{menu, LikenessOf(opened)};
    if (likeOut != nullptr) {
        *likeOut = like;
    }
    // The screen gone back to stood built, as a screen built ahead does.
    const bool ahead = BackBuildsAhead(o) || o.backTo;
    benchmark::RegisterBenchmark(("first/" + o.name).c_str(), [o](benchmark::State& state) {
        BackWithNothingAhead(o);
        for (auto _ : state) {
            StartIteration();
            if (!PaintedOrFail(state, o.open(), o.name)) {
                break;
            }
            BackWithNothingAhead(o);
        }
    })->Apply(TimedToLastPaint);
    benchmark::RegisterBenchmark(("again/" + o.name).c_str(), [o](benchmark::State& state) {
        BackBuildsAhead(o); // other benchmarks of the program may have left elsewhere
        for (auto _ : state) {
            StartIteration();
            if (!PaintedOrFail(state, o.open(), o.name)) {
                break;
            }
            BackBuildsAhead(o);
        }
    })->Apply(TimedToLastPaint);
    // The floors: built on the click, or built and prepared while idle as the screen was.
    const auto bare = [like, backTo = o.backTo](bool builtAhead) {
        return [like, backTo, builtAhead](benchmark::State& state) {
            FloorWindows windows = PrepareFloor(like, backTo, builtAhead);
            for (auto _ : state) {
                StartIteration();
                if (!PaintedOrFail(state, ShowFloor(windows, like.screen), "the bare window")) {
                    break;
                }
                DropFloor(windows);
                windows = PrepareFloor(like, backTo, builtAhead);
            }
            DropFloor(windows);
        };
    };
    benchmark::RegisterBenchmark(("bare-first/" + o.name).c_str(), bare(o.backTo))
        ->Apply(TimedToLastPaint);
    benchmark::RegisterBenchmark(("bare-again/" + o.name).c_str(), bare(ahead))
        ->Apply(TimedToLastPaint);
    std::printf("%s: %dx%d, %lld widgets; %s\n", o.name.c_str(), shape.size.width(),
                shape.size.height(), static_cast<long long>(shape.widgets),
                o.backTo ? "the screen gone back to stands built"
                : ahead  ? "built ahead for reopening"
                         : "built on every opening");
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

// Prints each opening's ratios to its floors; the target is 1.3x, and one 60 Hz frame.
inline void PrintOpeningRatios(const RatioReporter& reporter, const std::vector<Opening>& all) {
    for (const Opening& o : all) {
        for (const std::string way : {"first", "again"}) {
            const std::string label = way + " " + o.name + " / bare window";
            const std::string run = way + "/" + o.name;
            if (reporter.PrintRatio(label.c_str(), run, "bare-" + run, "")) {
                std::printf("  (%.2f ms; target 1.3x, under 16 ms)\n", reporter.Time(run));
            }
        }
    }
}

// Cold openings, each in a process of its own as a teacher's first click after the start is:
// the program's setup and the menu shown and painted untimed, then the click to the opened
// screen's last paint; beside the same in a fresh process of a bare window of the screen's size
// and widget count, shown after a first bare window painted. The program runs itself for each
// with --cold-probe=INDEX or --cold-floor=WIDTH,HEIGHT,WIDGETS; --cold-rounds=N (default 7, 0
// for none) sets how many of each, alternating, whose medians are compared.

inline void PaintAllShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            (void)LastPaintSettles(window);
        }
    }
}

// Prints the time from StartIteration to the last paint.
[[noreturn]] inline void EndProbe(bool painted) {
    std::printf("cold %.3f\n", static_cast<double>(gLastPaintNs - gIterationStartNs) / 1e6);
    std::fflush(stdout);
    std::_Exit(painted ? 0 : 1);
}

[[noreturn]] inline void ColdProbe(const Opening& o) {
    o.back(); // the menu, as the click finds it
    PaintAllShown();
    StartIteration();
    QWidget* opened = o.open();
    EndProbe(LastPaintSettles(opened));
}

[[noreturn]] inline void ColdFloor(const QString& likenessFile) {
    QFile file(likenessFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::_Exit(2);
    }
    QDataStream in(&file);
    QByteArray menu;
    QByteArray screen;
    bool backTo = false;
    in >> menu >> screen >> backTo;
    const OpeningLikeness like{Deserialized(menu), Deserialized(screen)};
    // The menu shown first, as the click finds it; for a way back, the screen left, and the
    // screen gone back to built.
    FloorWindows windows = PrepareFloor(like, backTo, backTo);
    if (!backTo) {
        NewWindowLike(like.menu)->show();
    }
    PaintAllShown();
    StartIteration();
    EndProbe(LastPaintSettles(ShowFloor(windows, like.screen)));
}

// The milliseconds a probe run of this program printed; a negative number when it failed.
inline double RunColdProbe(const QString& argument) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(), {argument});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return -1;
    }
    const QByteArray out = process.readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("cold ");
    return at < 0 ? -1 : out.mid(at + 5).trimmed().toDouble();
}

inline double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Handles a probe's own run (and does not return then); takes --cold-rounds from the arguments.
inline int ColdRounds(int* argc, char** argv, const std::vector<Opening>& openings) {
    int rounds = 7;
    for (int i = 1; i < *argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--cold-probe=")) {
            const int index = arg.mid(13).toInt();
            if (index < 0 || index >= static_cast<int>(openings.size())) {
                std::_Exit(2);
            }
            ColdProbe(openings[static_cast<std::size_t>(index)]);
        }
        if (arg.startsWith("--cold-floor=")) {
            ColdFloor(QFile::decodeName(arg.mid(13)));
        }
        if (arg.startsWith("--cold-rounds=")) {
            rounds = std::max(0, arg.mid(14).toInt());
            for (int j = i; j + 1 < *argc; ++j) {
                argv[j] = argv[j + 1];
            }
            --*argc;
            --i;
        }
    }
    return rounds;
}

// Runs the cold openings and their floors in turn and prints their ratios; false when a run
// failed.
inline bool RunColdOpenings(const std::vector<Opening>& openings,
                            const std::vector<OpeningLikeness>& likes, int rounds) {
    bool ok = true;
    QTemporaryDir dir;
    for (std::size_t i = 0; i < openings.size() && rounds > 0; ++i) {
        std::vector<double> cold;
        std::vector<double> floor;
        const QString likenessFile = dir.filePath(QStringLiteral("floor-%1").arg(i));
        {
            QFile file(likenessFile);
            if (!file.open(QIODevice::WriteOnly)) {
                return false;
            }
            QDataStream out(&file);
            out << Serialized(likes[i].menu) << Serialized(likes[i].screen) << openings[i].backTo;
        }
        const QString floorArg = QStringLiteral("--cold-floor=") + likenessFile;
        for (int r = 0; r < rounds; ++r) {
            const double c = RunColdProbe(QStringLiteral("--cold-probe=%1").arg(i));
            const double f = RunColdProbe(floorArg);
            if (c < 0 || f < 0) {
                std::fprintf(stderr, "cold %s: a fresh process did not paint\n",
                             openings[i].name.c_str());
                ok = false;
                break;
            }
            cold.push_back(c);
            floor.push_back(f);
        }
        if (cold.empty()) {
            continue;
        }
        const double c = MedianOf(cold);
        const double f = MedianOf(floor);
        std::printf("cold %s / bare window, each in a fresh process: %.2fx  (%.2f ms, floor "
                    "%.2f ms, median of %d; target 1.3x)\n",
                    openings[i].name.c_str(), f > 0 ? c / f : 0.0, c, f, rounds);
    }
    return ok;
}

// Registers the openings, runs them interleaved beside their bare windows (and whatever else
// the program registered) into reporter and prints the openings' ratios.
// False when an opening did not paint or a benchmark ended with an error.
[[nodiscard]] inline bool RunOpenings(int* argc, char** argv, const std::vector<Opening>& openings,
                                      RatioReporter& reporter) {
    const int coldRounds = ColdRounds(argc, argv, openings);
    std::vector<OpeningLikeness> likes(openings.size());
    for (std::size_t i = 0; i < openings.size(); ++i) {
        if (!RegisterOpening(openings[i], &likes[i])) {
            return false;
        }
    }
    InitializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintOpeningRatios(reporter, openings);
    const bool cold = RunColdOpenings(openings, likes, coldRounds);
    return !reporter.Failed() && cold;
}

[[nodiscard]] inline bool RunOpenings(int* argc, char** argv,
                                      const std::vector<Opening>& openings) {
    RatioReporter reporter;
    return RunOpenings(argc, argv, openings, reporter);
}

// The whole of a benchmark that times openings alone: the program's application set up with
// the shipped settings (and whatever prepare, when given, adds to their folder), then the
// openings run and reported. The exit status of main.
inline int RunShippedOpenings(int argc, char** argv, const std::vector<Opening>& openings,
                              const std::function<bool(const QString&)>& prepare = {}) {
    DefaultToOffscreen();
    QApplication app(argc, argv);
    App::PrepareApplication();
    QTemporaryDir settings;
    if (!UseShippedSettings(settings.path()) || (prepare && !prepare(settings.path()))) {
        return 1;
    }
    return RunOpenings(&argc, argv, openings) ? 0 : 1;
}

} // namespace Bench
