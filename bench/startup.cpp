// Process start to first frame: dinohaul is started with a fresh data folder and one frame of game
// time. The time reported is from the spawn until the game logs "First frame shown" (windowed: the
// swap after the first frame has returned) or "First frame stepped" (headless); the exit that
// follows is waited for outside it. `whole_ms` is the whole run, spawn to exit, teardown included.
//   StartToFirstFrame              headless, the start scene
//   StartToFirstWindowedFrame/0    in a 1280x720 window (needs a display; Xvfb will do), the start scene
//   StartToFirstWindowedFrame/15   in a window, level 15 with its truck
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

/// Runs dinohaul with the arguments (and a fresh data folder) once per iteration.
void TimeRuns(benchmark::State& state, const std::vector<std::string>& arguments) {
    std::string base = (std::filesystem::temp_directory_path() / "dinohaul-start-XXXXXX").string();
    if (!mkdtemp(base.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    int run = 0;
    double wholeSeconds = 0;
    for (auto _ : state) {
        std::vector<std::string> words{Program(), "--data-dir", base + "/" + std::to_string(run++)};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);

        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        close(pipeEnds[1]);
        std::string seen;
        const bool shown = spawned && ReadUntilFirstFrame(pipeEnds[0], seen);
        const Clock::time_point firstFrame = Clock::now();
        Drain(pipeEnds[0]);
        int status = 0;
        const bool exited = spawned && waitpid(pid, &status, 0) == pid;
        const Clock::time_point end = Clock::now();
        posix_spawn_file_actions_destroy(&actions);

        if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dinohaul did not run");
            break;
        }
        if (!shown) {
            state.SkipWithError("dinohaul never logged its first frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - start).count());
        wholeSeconds += std::chrono::duration<double>(end - start).count();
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
    TimeRuns(state, arguments);
}
BENCHMARK(BM_StartToFirstWindowedFrame)
    ->Arg(0)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
