// The main() of our benchmark programs: the engine log stays quiet below warnings, so its lines
// do not mix with the figures.
#pragma once
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"

#define DINOHAUL_BENCHMARK_MAIN()                                                  \
    int main(int argc, char** argv) {                                              \
        engine::Log::SetMinimumEchoLevel(engine::LogLevel::Warning);               \
        benchmark::Initialize(&argc, argv);                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;         \
        benchmark::RunSpecifiedBenchmarks();                                       \
        benchmark::Shutdown();                                                     \
        return 0;                                                                  \
    }
