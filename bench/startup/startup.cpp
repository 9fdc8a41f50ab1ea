// Start-up benchmark: time from process start to the first paint of the start screen, and the
// resident memory then, beside a bare Qt window of the same size built in the same run. Each
// start is a fresh process; the two kinds alternate, and the medians are compared.
//   startup_bench [rounds, default 15]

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

struct Sample {
    double ms = 0;
    long rssKb = 0;
    long hwmKb = 0;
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

// Starts the probe, reads its one line and waits for it.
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
    std::string line;
    std::array<char, 256> buf{};
    ssize_t got = 0;
    while ((got = read(out[0], buf.data(), buf.size())) > 0) {
        line.append(buf.data(), static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long paintedNs = 0;
    Sample s;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(line.c_str(), "%lld %d %d %ld %ld", &paintedNs, &s.width, &s.height, &s.rssKb,
                    &s.hwmKb) != 5) {
        return std::nullopt;
    }
    s.ms = static_cast<double>(paintedNs - start) / 1e6;
    return s;
}

template <class T> T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Summary {
    double ms;
    long rssKb;
    long hwmKb;
};

Summary Summarise(const std::vector<Sample>& samples) {
    std::vector<double> ms;
    std::vector<long> rss;
    std::vector<long> hwm;
    for (const Sample& s : samples) {
        ms.push_back(s.ms);
        rss.push_back(s.rssKb);
        hwm.push_back(s.hwmKb);
    }
    return {Median(ms), Median(rss), Median(hwm)};
}

} // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string probe = BesideMe("probe/startup_probe");
    const std::string bareProbe = BesideMe("startup_bare");
    const std::optional<Sample> first = RunProbe({probe});
    if (!first) {
        std::fprintf(stderr, "the start screen did not paint (%s)\n", probe.c_str());
        return 1;
    }
    const std::string w = std::to_string(first->width);
    const std::string h = std::to_string(first->height);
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
    const Summary sp = Summarise(program);
    const Summary sb = Summarise(bare);
    std::printf("start-up to first paint, %dx%d window, median of %d starts\n", first->width,
                first->height, rounds);
    std::printf("%-14s %10s %12s %12s\n", "", "time ms", "VmRSS kB", "VmHWM kB");
    std::printf("%-14s %10.1f %12ld %12ld\n", "start screen", sp.ms, sp.rssKb, sp.hwmKb);
    std::printf("%-14s %10.1f %12ld %12ld\n", "bare window", sb.ms, sb.rssKb, sb.hwmKb);
    std::printf("%-14s %9.2fx %11.2fx %11.2fx   (target 1.30x or less)\n", "ratio", sp.ms / sb.ms,
                static_cast<double>(sp.rssKb) / static_cast<double>(sb.rssKb),
                static_cast<double>(sp.hwmKb) / static_cast<double>(sb.hwmKb));
    return 0;
}
