// Process start to first frame: dinohaul is started with a fresh data folder and one frame of game
// time, and the whole run (start, store, scenes, first frame, exit) is timed.
//   StartToFirstFrame              headless, the start scene
//   StartToFirstWindowedFrame/0    in a 1280x720 window (needs a display; Xvfb will do), the start scene
//   StartToFirstWindowedFrame/15   in a window, level 15 with its truck
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

/// Runs dinohaul with the arguments (and a fresh data folder) once per iteration.
void TimeRuns(benchmark::State& state, const std::vector<std::string>& arguments) {
    std::string base = (std::filesystem::temp_directory_path() / "dinohaul-start-XXXXXX").string();
    if (!mkdtemp(base.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> words{DINOHAUL_EXE, "--data-dir", base + "/" + std::to_string(run++)};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dinohaul did not run");
        }
        state.PauseTiming();
        posix_spawn_file_actions_destroy(&actions);
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
}

void BM_StartToFirstFrame(benchmark::State& state) { TimeRuns(state, {"--headless", "--seconds", "0.0167"}); }
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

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
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
