// Start-up benchmark: time from process start to the start screen's first paint and to its
// complete paint (every picture drawn), and the resident memory then, beside a bare Qt window of
// the same size built in the same run. Each start is a fresh process; the two kinds alternate,
// and the medians are compared.
//   startup_bench [rounds, default 17]

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Moment {
    double ms = 0;
    long rssKb = 0;
    long hwmKb = 0;
};

struct Sample {
    Moment first;
    Moment complete;
    int width = 0;
    int height = 0;
};

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string BesideMe(const std::string& name) {
    std::array<char, 4096> self{};
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string dir =
        n > 0 ? std::string(self.data(), static_cast<std::size_t>(n)) : "./startup_bench";
    dir = dir.substr(0, dir.rfind('/') + 1);
    return dir + name;
}

// Reads one "WHAT NS WIDTH HEIGHT RSS HWM" line of the probe; false when it is not there.
bool ParseMoment(const std::string& line, const char* what, long long startNs, Moment& m,
                 Sample& s) {
    const std::size_t at = line.find(std::string(what) + ' ');
    long long ns = 0;
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at + std::char_traits<char>::length(what), "%lld %d %d %ld %ld",
                    &ns, &s.width, &s.height, &m.rssKb, &m.hwmKb) != 5) {
        return false;
    }
    m.ms = static_cast<double>(ns - startNs) / 1e6;
    return true;
}

// Starts the probe, reads its two lines and waits for it.
std::optional<Sample> RunProbe(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Platform chatter of a hundred starts is no help; a failed start shows in its status.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const long long start = NowNs();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    std::array<char, 256> buf{};
    ssize_t got = 0;
    while ((got = read(out[0], buf.data(), buf.size())) > 0) {
        text.append(buf.data(), static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Sample s;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !ParseMoment(text, "first", start, s.first, s) ||
        !ParseMoment(text, "complete", start, s.complete, s)) {
        return std::nullopt;
    }
    return s;
}

template <class T> T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Field> Moment MedianOf(const std::vector<Sample>& samples, Field field) {
    std::vector<double> ms;
    std::vector<long> rss;
    std::vector<long> hwm;
    for (const Sample& s : samples) {
        const Moment& m = s.*field;
        ms.push_back(m.ms);
        rss.push_back(m.rssKb);
        hwm.push_back(m.hwmKb);
    }
    return {Median(ms), Median(rss), Median(hwm)};
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 17;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string probe = BesideMe("probe/startup_probe");
    const std::string bareProbe = BesideMe("startup_bare");
    const std::optional<Sample> shape = RunProbe({probe});
    if (!shape) {
        std::fprintf(stderr, "the start screen did not paint (%s)\n", probe.c_str());
        return 1;
    }
    const std::string w = std::to_string(shape->width);
    const std::string h = std::to_string(shape->height);
    // One warm-up start of each fills the page cache; then the kinds alternate.
    if (!RunProbe({bareProbe, w, h})) {
        std::fprintf(stderr, "the bare window did not paint\n");
        return 1;
    }
    std::vector<Sample> program;
    std::vector<Sample> bare;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<Sample> p = RunProbe({probe});
        const std::optional<Sample> b = RunProbe({bareProbe, w, h});
        if (!p || !b) {
            std::fprintf(stderr, "a start failed in round %d\n", i + 1);
            return 1;
        }
        program.push_back(*p);
        bare.push_back(*b);
    }
    const Moment pFirst = MedianOf(program, &Sample::first);
    const Moment pDone = MedianOf(program, &Sample::complete);
    const Moment bFirst = MedianOf(bare, &Sample::first);
    const Moment bDone = MedianOf(bare, &Sample::complete);
    std::printf("start-up, %dx%d window, median of %d interleaved starts of each\n", shape->width,
                shape->height, rounds);
    std::printf("%-14s %12s %12s %12s %12s\n", "", "first ms", "complete ms", "VmRSS kB",
                "VmHWM kB");
    std::printf("%-14s %12.1f %12.1f %12ld %12ld\n", "start screen", pFirst.ms, pDone.ms,
                pDone.rssKb, pDone.hwmKb);
    std::printf("%-14s %12.1f %12.1f %12ld %12ld\n", "bare window", bFirst.ms, bDone.ms,
                bDone.rssKb, bDone.hwmKb);
    std::printf("%-14s %11.2fx %11.2fx %11.2fx %11.2fx\n", "ratio", Ratio(pFirst.ms, bFirst.ms),
                Ratio(pDone.ms, bDone.ms),
                Ratio(static_cast<double>(pDone.rssKb), static_cast<double>(bDone.rssKb)),
                Ratio(static_cast<double>(pDone.hwmKb), static_cast<double>(bDone.hwmKb)));
    std::printf("%-14s %12s %12s %12s\n", "target", "1.05x", "1.05x", "1.05x");
    return 0;
}
