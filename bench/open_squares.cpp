// The hundred-square drill (百ます): opening it from the たしざん menu beside a bare Qt window of
// the same size and widget count (see open_screen.h; target 1.3x), and one answer typed: a digit,
// Enter, the square judged, the focus moved on and both squares painted again, beside the same
// keys in a bare window of as many plain line edits whose Enter only moves the focus on (target
// one 60 Hz frame, 16 ms).

#include "arithmetic/squares_drill.h"
#include "bench/open_screen.h"
#include "bench/ratio_reporter.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const QString kMenu = QStringLiteral("たしざん");

// One key to the window's focused control, as the keyboard gives it.
void Key(QWidget* window, int key, const QString& text) {
    QWidget* target = window->focusWidget();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void Answer(QWidget* window) {
    Key(window, Qt::Key_7, QStringLiteral("7"));
    Key(window, Qt::Key_Return, QStringLiteral("\r"));
    QCoreApplication::processEvents(); // the two squares painted again
}

// A square opened from the menu, with its first answer typed so that the clock runs.
Arithmetic::SquaresDrill* OpenSquare() {
    Toolkit::Unload(Toolkit::kSquaresScreen);
    Toolkit::Unload(kMenu);
    Toolkit::Show(kMenu)->findChild<QPushButton*>(QStringLiteral("百ますボタン"))->click();
    auto* drill = Toolkit::LoadedAs<Arithmetic::SquaresDrill>(Toolkit::kSquaresScreen);
    Bench::WaitForLastPaint(drill);
    return drill;
}

void BM_Answer(benchmark::State& state) {
    Arithmetic::SquaresDrill* drill = OpenSquare();
    int typed = 0;
    for (auto _ : state) {
        Answer(drill);
        // The hundredth answer would end the square: a fresh one before it.
        if (++typed == Arithmetic::kMostSquares - 1) {
            state.PauseTiming();
            drill = OpenSquare();
            typed = 0;
            state.ResumeTiming();
        }
    }
    if (drill->IsFinished()) {
        state.SkipWithError("the square ended while answers were timed");
    }
}

// A bare window of the square's size with as many line edits in a grid, Enter moving on.
class BareSquare : public QWidget {
public:
    explicit BareSquare(const Bench::Shape& shape) {
        setFont(QFont(QStringLiteral("IPAGothic"), 18));
        const int side = 11;
        const int cell = shape.size.height() / side;
        for (qsizetype i = 0; i < shape.widgets; ++i) {
            auto* box = new QLineEdit(this);
            box->setGeometry(static_cast<int>(i % side) * cell,
                             static_cast<int>(i / side % side) * cell, cell, cell);
            connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
            boxes_.push_back(box);
        }
        setFixedSize(shape.size);
    }
    void Restart() {
        for (QLineEdit* box : boxes_) {
            box->clear();
        }
        boxes_.front()->setFocus();
    }

private:
    std::vector<QLineEdit*> boxes_;
};

void BM_BareAnswer(benchmark::State& state, Bench::Shape shape) {
    BareSquare window(shape);
    window.show();
    Bench::WaitForLastPaint(&window);
    window.Restart();
    int typed = 0;
    for (auto _ : state) {
        Answer(&window);
        if (++typed == Arithmetic::kMostSquares - 1) {
            state.PauseTiming();
            window.Restart();
            typed = 0;
            state.ResumeTiming();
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
    // The shape of the opened square, for the bare window of the answers.
    Arithmetic::SquaresDrill* probe = OpenSquare();
    const Bench::Shape shape = Bench::ShapeOf(probe);
    Toolkit::Unload(Toolkit::kSquaresScreen);
    Bench::Settle();

    benchmark::RegisterBenchmark("answer/百ます", BM_Answer)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("bare-answer/百ます", BM_BareAnswer, shape)
        ->Unit(benchmark::kMicrosecond);
    const std::vector<Bench::Opening> openings{Bench::ButtonOpening(
        "hundred-square", kMenu, QStringLiteral("百ますボタン"), Toolkit::kSquaresScreen, true)};
    Bench::RatioReporter reporter;
    if (!Bench::RunOpenings(&argc, argv, openings, reporter)) {
        return 1;
    }
    constexpr double kOpeningTarget = 1.3;
    constexpr double kFrameMicroseconds = 16000;
    int missed = 0;
    for (const std::string way : {"first", "again"}) {
        const double open = reporter.Time(way + "/hundred-square");
        const double bare = reporter.Time("bare-" + way + "/hundred-square");
        if (open > 0 && bare > 0) {
            const bool met = open / bare <= kOpeningTarget;
            std::printf("%s hundred-square / bare window: %.2fx; target %.1fx: %s\n", way.c_str(),
                        open / bare, kOpeningTarget, met ? "met" : "MISSED");
            missed += met ? 0 : 1;
        }
    }
    if (reporter.PrintRatio("an answer / a bare box's", "answer/百ます", "bare-answer/百ます",
                            "")) {
        const double answer = reporter.Time("answer/百ます");
        const bool met = answer < kFrameMicroseconds;
        std::printf(" (%.0f us judged, moved on and painted; target 16 ms: %s)\n", answer,
                    met ? "met" : "MISSED");
        missed += met ? 0 : 1;
    }
    return missed == 0 ? 0 : 1;
}
