#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/report_writer.h"

namespace {

using zentavo::LapRow;
using zentavo::ReportDetails;

constexpr int kLaps = 10'000;

std::vector<LapRow> manyLaps() {
    std::vector<LapRow> laps;
    laps.reserve(kLaps);
    for (int lap = 1; lap <= kLaps; ++lap) {
        laps.push_back({std::to_string(lap),
                        std::to_string(10 + lap % 7) + "." + std::to_string(10 + lap % 89)});
    }
    return laps;
}

const ReportDetails kDetails{"Kestrow Circuit", "山田 太郎", "2026/12/22  14:05:09"};

void BM_BuildReport(benchmark::State& state) {
    const std::vector<LapRow> laps = manyLaps();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zentavo::reportText(kDetails, laps));
    }
    state.SetItemsProcessed(state.iterations() * kLaps);
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMicrosecond);

// Building, writing beside the target, flushing to disk and renaming over the earlier report.
void BM_SaveReport(benchmark::State& state) {
    const std::vector<LapRow> laps = manyLaps();
    const auto folder = std::filesystem::temp_directory_path() /
                        ("zentavo_report_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "race.txt";
    for (auto _ : state) {
        if (const auto failure = zentavo::writeReportFile(file, kDetails, laps)) {
            state.SkipWithError(failure->c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLaps);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
