// Cost of Prefs writes that are saved durably (WAL, synchronous=FULL), on a store under /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

using engine::Prefs;

std::string& StoreDir() {
    static std::string dir;
    return dir;
}

// One SetInt and its Commit: what a frame that changes one pref pays.
void BM_CommittedSetInt(benchmark::State& state) {
    Prefs::Open(StoreDir());
    int value = 0;
    for (auto _ : state) {
        Prefs::SetInt("Bench.Counter", ++value);
        Prefs::Commit();
    }
    if (Prefs::PendingWrites() != 0) state.SkipWithError("a commit failed");
    Prefs::Close();
}
BENCHMARK(BM_CommittedSetInt)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// A busier frame: ten writes, ints and texts, in one commit.
void BM_CommittedFrameOfTenWrites(benchmark::State& state) {
    Prefs::Open(StoreDir());
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (int i = 0; i < 5; ++i) {
            Prefs::SetInt(engine::Str("Bench.Int", i), value + i);
            Prefs::SetString(engine::Str("Bench.Text", i), engine::Str("value ", value, " of ", i));
        }
        Prefs::Commit();
    }
    if (Prefs::PendingWrites() != 0) state.SkipWithError("a commit failed");
    Prefs::Close();
}
BENCHMARK(BM_CommittedFrameOfTenWrites)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The common frame: nothing changed, Commit() must be next to free.
void BM_CommitWithNothingQueued(benchmark::State& state) {
    Prefs::Open(StoreDir());
    for (auto _ : state) Prefs::Commit();
    Prefs::Close();
}
BENCHMARK(BM_CommitWithNothingQueued)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
    Prefs::Open(StoreDir());
    Prefs::SetInt("Bench.Read", 3);
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetInt("Bench.Read"));
    Prefs::Close();
}
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetMinimumEchoLevel(engine::LogLevel::Warning);
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    StoreDir() = pattern;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return 0;
}
