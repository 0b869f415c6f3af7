// Process start to first frame: dinohaul is started with a fresh data folder and one frame of game
// time. The time reported is from the spawn until the game logs "First frame shown" (windowed: the
// swap after the first frame has returned) or "First frame stepped" (headless); the exit that
// follows is waited for outside it. `whole_ms` is the whole run, spawn to exit, teardown included.
// One run before the timed ones fills the caches a player's second start finds: Mesa's shaders and
// the game's painted pictures.
//   StartToFirstFrame                headless, the start scene
//   StartToFirstWindowedFrame/0/1    in a 1280x720 window (needs a display; Xvfb will do), the start scene
//   StartToFirstWindowedFrame/15/1   in a window, level 15 with its truck
//   StartToFirstWindowedFrame/L/0    the same with an empty picture cache each run, as at a first start
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* firstFrameLine = "] First frame ";

/// Reads the child's standard error until the first-frame line has come whole; false at the end
/// of the output without it.
bool ReadUntilFirstFrame(int fd, std::string& seen) {
    char buffer[4096];
    for (;;) {
        if (auto at = seen.find(firstFrameLine); at != std::string::npos && seen.find('\n', at) != std::string::npos)
            return true;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
}

/// Reads the rest, so the child never blocks on a full pipe, and closes it.
void Drain(int fd) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
    }
    close(fd);
}

/// The program to start: DINOHAUL_UNDER_TEST when set (to time another build the same way), else
/// the one built beside this benchmark.
std::string Program() {
    const char* other = getenv("DINOHAUL_UNDER_TEST");
    return other && *other ? other : DINOHAUL_EXE;
}

struct Timing {
    bool ran = false;  ///< exited with status 0
    bool shown = false;  ///< logged its first frame
    double firstFrame = 0, whole = 0;  ///< s from the spawn
};

Timing RunOnce(std::vector<std::string> words) {
    Timing timing;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return timing;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    close(pipeEnds[1]);
    std::string seen;
    timing.shown = spawned && ReadUntilFirstFrame(pipeEnds[0], seen);
    const Clock::time_point firstFrame = Clock::now();
    Drain(pipeEnds[0]);
    int status = 0;
    timing.ran = spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const Clock::time_point end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    timing.firstFrame = std::chrono::duration<double>(firstFrame - start).count();
    timing.whole = std::chrono::duration<double>(end - start).count();
    return timing;
}

/// Runs dinohaul with the arguments (and a fresh data folder) once per iteration; with
/// `freshPictures`, also with a fresh picture cache.
void TimeRuns(benchmark::State& state, const std::vector<std::string>& arguments, bool freshPictures = false) {
    std::string base = (std::filesystem::temp_directory_path() / "dinohaul-start-XXXXXX").string();
    if (!mkdtemp(base.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    int run = 0;
    auto words = [&] {
        const std::string folder = base + "/" + std::to_string(run++);
        std::vector<std::string> words{Program(), "--data-dir", folder};
        if (freshPictures) words.insert(words.end(), {"--picture-cache", folder + "-pictures"});
        words.insert(words.end(), arguments.begin(), arguments.end());
        return words;
    };
    RunOnce(words());  // fills the caches
    double wholeSeconds = 0;
    for (auto _ : state) {
        const Timing timing = RunOnce(words());
        if (!timing.ran) {
            state.SkipWithError("dinohaul did not run");
            break;
        }
        if (!timing.shown) {
            state.SkipWithError("dinohaul never logged its first frame");
            break;
        }
        state.SetIterationTime(timing.firstFrame);
        wholeSeconds += timing.whole;
    }
    state.counters["whole_ms"] = benchmark::Counter(wholeSeconds * 1000, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
}

void BM_StartToFirstFrame(benchmark::State& state) { TimeRuns(state, {"--headless", "--seconds", "0.0167"}); }
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartToFirstWindowedFrame(benchmark::State& state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    // The window's first frame is 1/60 s of game time; the run ends right after it.
    std::vector<std::string> arguments{"--seconds", "0.016"};
    if (state.range(0) > 0)
        arguments.insert(arguments.end(), {"--scene", "Playarea", "--level", std::to_string(state.range(0)), "--truck", "0"});
    TimeRuns(state, arguments, state.range(1) == 0);
}
BENCHMARK(BM_StartToFirstWindowedFrame)
    ->Args({0, 1})
    ->Args({15, 1})
    ->Args({0, 0})
    ->Args({15, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
