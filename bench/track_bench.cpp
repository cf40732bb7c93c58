// What the View menu's windows add to a lap press, with the track display and the lap chart
// closed and open, early in a race and deep into a long one; and the configuration dialog's
// voice-folder check on a whole voice and on a folder that holds none of it; the chart of a
// long report, read as File > Open hands it over; and one drawing of the lap chart, its data
// and its painting, at lap 190 and at lap 11,200.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QXYSeries>
#include <filesystem>
#include <string>

#include "app/ui/display_tick.h"
#include "app/ui/main_window.h"
#include "bench/private_folders.h"
#include "bench/silent_window_parts.h"
#include "common/monotonic_clock.h"
#include "report/report_writer.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "track/lap_chart_data.h"
#include "track/report_lap_chart.h"
#include "track/ui/lap_chart_window.h"
#include "voice/voice_folder_check.h"

namespace {

using zentavo::Micros;
using zentavo::testing::control;

constexpr Micros kLap = 12'340'000;

using zentavo::bench::rightPress;
using zentavo::bench::SilentSlots;
using zentavo::bench::StartedWindow;

void triggerViewItem(zentavo::MainWindow& window, const char* objectName) {
    window.menuBar()->findChild<QAction*>(objectName)->trigger();
}

// A press and the event-loop turn after it, in which the open windows show the lap.
// Args: laps already listed; which windows are open: 1 the track display, 2 the lap chart.
void BM_LapPressWithTrackWindows(benchmark::State& state) {
    zentavo::Settings settings;
    settings.averageLimit = "100";
    settings.raceTime = 3600;
    settings.voiceStyle = zentavo::kSimple;
    settings.targetLapTime = 15;
    SilentSlots slotFactory;
    StartedWindow started(settings, slotFactory);
    auto& [clock, window] = started;
    if ((state.range(1) & 1) != 0) {
        triggerViewItem(window, "M_view_track");
    }
    if ((state.range(1) & 2) != 0) {
        triggerViewItem(window, "M_view_chart");
    }

    rightPress(control<QPushButton>(window, "Command1"));
    for (int64_t lap = 0; lap < state.range(0); ++lap) {
        clock.advance(kLap + (lap % 97) * 10'000);
        rightPress(control<QPushButton>(window, "Command1"));
    }
    QCoreApplication::processEvents();

    for (auto _ : state) {
        clock.advance(kLap);
        rightPress(control<QPushButton>(window, "Command1"));
        QCoreApplication::processEvents();

        state.PauseTiming();
        control<QAction>(window, "M_edit_del")
            ->trigger();  // the newest lap, so every press meets the same race
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LapPressWithTrackWindows)
    ->ArgsProduct({{10, 10'000}, {0, 1, 2, 3}})
    ->ArgNames({"laps", "open"})
    ->Unit(benchmark::kMicrosecond);

// One display tick's refresh of the open track display: a new race clock text, shown.
void BM_TickWithTrackDisplay(benchmark::State& state) {
    zentavo::Settings settings;
    settings.raceTime = 3600;
    SilentSlots slotFactory;
    StartedWindow started(settings, slotFactory);
    auto& [clock, window] = started;
    if (state.range(0) != 0) {
        triggerViewItem(window, "M_view_track");
    }
    rightPress(control<QPushButton>(window, "Command1"));
    for (auto _ : state) {
        clock.advance(10'000);
        QMetaObject::invokeMethod(control<zentavo::DisplayTick>(window, "Timer1"), "timeout");
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TickWithTrackDisplay)->Arg(0)->Arg(1)->ArgName("open")->Unit(benchmark::kMicrosecond);

// Laps of a race as the log lists them, 12.34 s and up, one in ten over the average limit.
std::vector<zentavo::ListedLap> listedLaps(int count) {
    std::vector<zentavo::ListedLap> laps;
    laps.reserve(static_cast<std::size_t>(count) + 100'000);
    for (int lap = 1; lap <= count; ++lap) {
        const float seconds = lap % 10 == 0 ? 40.0F : 12.34F + static_cast<float>(lap % 97) / 100;
        laps.push_back({std::to_string(lap), "", seconds, lap % 10 != 0, 12.34F, 0});
    }
    return laps;
}

// The chart's data of a race of N laps, as the chart takes it at each drawing.
void BM_LapChartData(benchmark::State& state) {
    const std::vector<zentavo::ListedLap> laps = listedLaps(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const zentavo::LapChartData data = zentavo::lapChartData(laps, 12.34F, 12.8F, 15);
        if (data.lapCount != state.range(0)) {
            state.SkipWithError("not every lap was charted");
        }
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_LapChartData)->Arg(190)->Arg(11'200)->ArgName("laps")->Unit(benchmark::kMicrosecond);

// One drawing of the open chart (720 x 440) for a lap more than N, painted; the chart of N laps
// is drawn again between the iterations, untimed.
void BM_LapChartDrawing(benchmark::State& state) {
    std::vector<zentavo::ListedLap> laps = listedLaps(static_cast<int>(state.range(0)));
    zentavo::LapChartWindow chart;
    chart.show();
    const auto draw = [&] {
        chart.showChart(zentavo::lapChartData(laps, 12.34F, 12.8F, 15),
                        QStringLiteral("This race"));
        QCoreApplication::processEvents();
    };
    draw();
    const QXYSeries* lapTimes = nullptr;
    for (const QAbstractSeries* series :
         chart.findChild<QChartView*>(QStringLiteral("LapChartView"))->chart()->series()) {
        if (series->objectName() == QStringLiteral("LapTimes")) {
            lapTimes = static_cast<const QXYSeries*>(series);
        }
    }
    if (lapTimes == nullptr) {
        state.SkipWithError("the chart has no series of lap times");
        return;
    }
    for (auto _ : state) {
        laps.push_back({std::to_string(laps.size() + 1), "", 12.5F, true, 12.34F, 0});
        draw();
        state.PauseTiming();
        if (lapTimes->points().constLast().x() != static_cast<double>(laps.size())) {
            state.SkipWithError("the chart did not show the new lap");
        }
        laps.pop_back();
        draw();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LapChartDrawing)
    ->Arg(190)
    ->Arg(11'200)
    ->ArgName("laps")
    ->Unit(benchmark::kMicrosecond);

// The bundled voice, whole; and an empty folder, where every alternate name is looked for.
void BM_VoiceFolderCheck(benchmark::State& state) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / "zentavo_bench_empty";
    std::filesystem::create_directories(empty);
    const std::string folder = state.range(0) != 0 ? ZENTAVO_VOICE_DIR : empty.string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zentavo::checkVoiceFolder(folder));
    }
    std::filesystem::remove_all(empty);
}
BENCHMARK(BM_VoiceFolderCheck)->Arg(1)->Arg(0)->ArgName("whole")->Unit(benchmark::kMicrosecond);

// The chart of a report of N laps, nine in ten over the average limit, from its text.
void BM_ReportLapChart(benchmark::State& state) {
    std::vector<zentavo::LapRow> rows;
    const auto laps = static_cast<int>(state.range(0));
    rows.reserve(static_cast<std::size_t>(laps));
    for (int lap = 1; lap <= laps; ++lap) {
        rows.push_back(
            {std::to_string(lap), lap % 10 == 0 ? "12.5" : "40." + std::to_string(lap % 89)});
    }
    const std::string text = zentavo::reportText({"Kestrow Park", "Marvask", ""}, rows);
    zentavo::Settings settings;
    settings.averageLimit = "30";
    for (auto _ : state) {
        const auto chart = zentavo::reportLapChart(text, settings);
        if (!chart || chart->lapCount != laps) {
            state.SkipWithError("the report's laps were not all charted");
        }
        benchmark::DoNotOptimize(chart);
    }
    state.SetItemsProcessed(state.iterations() * laps);
}
BENCHMARK(BM_ReportLapChart)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(800'000)
    ->ArgName("laps")
    ->Unit(benchmark::kMillisecond);

}  // namespace
