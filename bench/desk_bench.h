#pragma once
// The floors of the desk's benchmarks. A desk screen's opening is held against the same kind
// of work done the simplest way: the record's bytes read and parsed by the plainest parser that
// gives the same figures (per title the drills, the sum of the values and the latest result, and
// the chosen title's points), and a bare window with the screen's widgets (as many, the same
// geometry and fonts, each of its kind) filled the plainest way, shown and painted.

#include "bench/open_screen.h"
#include "bench/proc_status.h"
#include "bench/ratio_reporter.h"
#include "toolkit/screen.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Bench {

struct SimpleFigures {
    long drills = 0;
    long withValue = 0;
    double sum = 0;
    std::string_view latest;
};

// What the simplest parser keeps of a record: figures per title (its bytes), and the values of
// one title in order, as its chart draws them.
struct SimpleRecord {
    QByteArray bytes;
    std::unordered_map<std::string_view, SimpleFigures> titles;
    std::vector<QPointF> points;
    long lines = 0;
};

// A drill line's fields by their byte places: the date's first ten bytes, the title up to the
// tab, the result after it, its leading number as the value. Lines of one kind of ASCII and code
// page 932 bytes, as the fixtures write them.
inline void ParseSimply(SimpleRecord& record, std::string_view pointsTitle) {
    const std::string_view all(record.bytes.constData(),
                               static_cast<std::size_t>(record.bytes.size()));
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) {
            end = all.size();
        }
        std::string_view line = all.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.size() < 15) {
            continue;
        }
        std::string_view title = line.substr(15, tab - 15);
        while (!title.empty() && title.back() == ' ') {
            title.remove_suffix(1);
        }
        std::string_view result = line.substr(tab + 1);
        while (!result.empty() && (result.back() == ' ' || result.back() == '\r')) {
            result.remove_suffix(1);
        }
        SimpleFigures& f = record.titles[title];
        ++f.drills;
        f.latest = result;
        ++record.lines;
        int value = 0;
        std::size_t digits = 0;
        for (; digits < result.size() && result[digits] >= '0' && result[digits] <= '9'; ++digits) {
            value = value * 10 + (result[digits] - '0');
        }
        if (digits > 0) {
            ++f.withValue;
            f.sum += value;
            if (title == pointsTitle) {
                const int day = (line[0] - '0') * 310 + (line[1] - '0') * 31 +
                                (line[3] - '0') * 10 + (line[4] - '0');
                record.points.emplace_back(day + 372 * std::atoi(line.data() + 6), value);
            }
        }
    }
}

inline SimpleRecord ReadSimply(const QStringList& paths, std::string_view pointsTitle) {
    SimpleRecord record;
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            record.bytes += file.readAll();
            record.bytes += '\n';
        }
    }
    ParseSimply(record, pointsTitle);
    return record;
}

// The floor's table: as many rows and columns as the screen's, each cell its row's number.
class RowsModel : public QAbstractTableModel {
public:
    RowsModel(int rows, int columns, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), columns_(columns) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : columns_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
    }

private:
    int rows_;
    int columns_;
};

// A window with the screen's widgets, each of its kind, where the screen has it, in its font,
// filled the plainest way: labels and buttons with their texts, boxes with as many items,
// tables with as many rows and columns, and the chart (the widget named chartName) one line of
// the points on default axes.
inline QWidget* NewFloorLike(const QWidget* screen, const QString& chartName,
                             const std::vector<QPointF>& points) {
    auto* window = new QWidget;
    window->setFont(screen->font());
    window->resize(screen->size());
    std::function<void(const QWidget*, QWidget*)> mirror = [&](const QWidget* from, QWidget* to) {
        for (QObject* object : from->children()) {
            auto* child = qobject_cast<const QWidget*>(object);
            if (child == nullptr || child->isWindow()) {
                continue;
            }
            QWidget* made = nullptr;
            bool inner = true; // the made widget makes its own inner widgets
            if (auto* chart = qobject_cast<const QChartView*>(child); chart != nullptr) {
                auto* floorChart = new QChart;
                if (child->objectName() == chartName && !points.empty()) {
                    auto* series = new QLineSeries;
                    series->replace(QList<QPointF>(points.begin(), points.end()));
                    floorChart->addSeries(series);
                    floorChart->createDefaultAxes();
                }
                auto* view = new QChartView(floorChart, to);
                view->setRenderHints(chart->renderHints());
                made = view;
            } else if (auto* table = qobject_cast<const QTableView*>(child)) {
                auto* view = new QTableView(to);
                view->setModel(new RowsModel(table->model() ? table->model()->rowCount() : 0,
                                             table->model() ? table->model()->columnCount() : 0,
                                             view));
                made = view;
            } else if (auto* box = qobject_cast<const QComboBox*>(child)) {
                auto* floorBox = new QComboBox(to);
                for (int i = 0; i < box->count(); ++i) {
                    floorBox->addItem(box->itemText(i));
                }
                made = floorBox;
            } else if (qobject_cast<const QDateEdit*>(child) != nullptr) {
                made = new QDateEdit(to);
            } else if (auto* label = qobject_cast<const QLabel*>(child)) {
                made = new QLabel(label->text(), to);
                inner = false;
            } else if (auto* button = qobject_cast<const QAbstractButton*>(child)) {
                made = new QPushButton(button->text(), to);
            } else {
                made = new QWidget(to);
                inner = false;
            }
            made->setFont(child->font());
            made->setGeometry(child->geometry());
            made->setVisible(!child->isHidden());
            if (!inner) {
                mirror(child, made);
            }
        }
    };
    mirror(screen, window);
    return window;
}

// Until the desk screen's reading of its records has ended.
template <class DeskScreen> void WaitForReading(DeskScreen* screen) {
    while (screen != nullptr && screen->Reading()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

inline void CloseAll() {
    Toolkit::UnloadAll();
    Settle();
}

// An opening timed as often as the state asks, under manual timing: prepare() untimed, then
// openAndCheck() (false ends the run) timed to its last paint, then every screen closed.
template <class Prepare, class OpenAndCheck>
void TimeOpenings(benchmark::State& state, Prepare prepare, OpenAndCheck openAndCheck) {
    for (auto _ : state) {
        prepare();
        StartIteration();
        if (!openAndCheck()) {
            break;
        }
        CloseAll();
    }
}

// A floor's window shown to its last paint (the iteration timed from StartIteration to it),
// then gone; false when it never painted.
inline bool FloorPainted(benchmark::State& state, QWidget* window) {
    window->show();
    const bool painted = PaintedOrFail(state, window, "the floor");
    delete window;
    Settle();
    return painted;
}

// The resident memory's growth per opening over `openings` openings after the first ten.
inline double GrowthPerOpeningKb(int openings, const std::function<void()>& openAndClose) {
    constexpr int kWarm = 10;
    long warmKb = 0;
    for (int i = 0; i < kWarm + openings; ++i) {
        openAndClose();
        if (i + 1 == kWarm) {
            warmKb = SelfStatusKb("VmRSS:");
        }
    }
    return static_cast<double>(SelfStatusKb("VmRSS:") - warmKb) / openings;
}

// Registers WAY/NAME and bare-WAY/NAME for first, again and grown, each `iterations` times.
inline void RegisterDeskOpenings(const std::string& name, int iterations,
                                 const std::array<void (*)(benchmark::State&), 6>& runs) {
    const char* ways[] = {"first", "bare-first", "again", "bare-again", "grown", "bare-grown"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        benchmark::RegisterBenchmark((std::string(ways[i]) + "/" + name).c_str(), runs[i])
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->UseManualTime();
    }
}

// Prints the ratio of each way of opening to its floor, and both times.
inline void PrintDeskRatios(const RatioReporter& reporter, const std::string& name, int iterations,
                            const char* goal) {
    const std::string suffix = "/iterations:" + std::to_string(iterations);
    for (const char* way : {"first", "again", "grown"}) {
        const std::string run = std::string(way) + "/" + name + suffix;
        const std::string label = std::string(way) + " " + name + " / its floor";
        if (reporter.PrintRatio(label.c_str(), run, "bare-" + run, "")) {
            std::printf("  (%.1f ms, floor %.1f ms; target 1.3x%s)\n", reporter.Time(run),
                        reporter.Time("bare-" + run), goal);
        }
    }
}

} // namespace Bench
