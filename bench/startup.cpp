// Process start to first frame, headless: dinohaul is started with a fresh data folder and one
// frame of game time, and the whole run (start, store, scenes, first frame, exit) is timed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    std::string base = (std::filesystem::temp_directory_path() / "dinohaul-start-XXXXXX").string();
    if (!mkdtemp(base.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string data = base + "/" + std::to_string(run++);
        std::string exe = DINOHAUL_EXE;
        std::string seconds = "0.0167";
        std::string flagHeadless = "--headless", flagSeconds = "--seconds", flagData = "--data-dir";
        char* argv[] = {exe.data(), flagHeadless.data(), flagSeconds.data(), seconds.data(),
                        flagData.data(), data.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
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
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
