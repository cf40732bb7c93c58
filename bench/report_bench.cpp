// The race report of 10,000 laps: its text, its file written, and File > Save as the user
// meets it, from OK in the save dialog to the file written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/main_window.h"
#include "bench/private_folders.h"
#include "bench/silent_window_parts.h"
#include "common/monotonic_clock.h"
#include "report/report_writer.h"
#include "report/ui/report_details_dialog.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/quiet_main_window.h"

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

using SteadyTime = std::chrono::steady_clock::time_point;

// Runs |answer| on the next modal window of type |Dialog| once it is up.
template <typename Dialog>
void answerModal(std::function<void(Dialog*)> answer) {
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            answer(dialog);
        } else {
            answerModal<Dialog>(answer);
        }
    });
}

using zentavo::bench::rightPress;
using zentavo::bench::SilentSlots;
using zentavo::bench::StartedWindow;

// File > Save of a 10,000-lap race through the main window's command: the details dialog
// answered with OK, a new file name chosen in the save dialog and its OK pressed; timed from
// that OK to the file written and the lists' last rows selected.
void BM_SaveCommand(benchmark::State& state) {
    using zentavo::testing::control;
    zentavo::Settings settings;
    settings.averageLimit = "100";
    settings.raceTime = 3600;
    SilentSlots slotFactory;
    StartedWindow started(settings, slotFactory);
    auto& [clock, window] = started;
    auto* const trigger = control<QPushButton>(window, "Command1");
    rightPress(trigger);
    for (int lap = 0; lap < kLaps; ++lap) {
        clock.advance(12'340'000 + (lap % 97) * 10'000);
        rightPress(trigger);
    }
    QCoreApplication::processEvents();

    auto* const save = control<QAction>(window, "M_save");
    const auto folder = std::filesystem::temp_directory_path() /
                        ("zentavo_save_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    int saves = 0;
    for (auto _ : state) {
        const auto file = folder / ("race" + std::to_string(++saves) + ".txt");
        SteadyTime okPressed;
        answerModal<zentavo::ReportDetailsDialog>([&](zentavo::ReportDetailsDialog* details) {
            answerModal<QFileDialog>([&](QFileDialog* files) {
                files->selectFile(QString::fromStdString(file.string()));
                okPressed = std::chrono::steady_clock::now();
                static_cast<QDialog*>(files)->accept();  // the file dialog's own OK
            });
            control<QPushButton>(*details, "Command1")->click();
        });
        save->trigger();
        const SteadyTime written = std::chrono::steady_clock::now();
        if (!std::filesystem::exists(file)) {
            state.SkipWithError("no report written");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(written - okPressed).count());
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveCommand)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
