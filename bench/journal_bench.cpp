// What the race's journal and the kept races cost: a lap press on the trigger with its entry
// written to a journal file on the disk (and flushed there by the journal's own thread), beside
// the same press with the journal detached, as the 50th and 99th percentile of single presses; and
// the History window opened over 1,000 kept races, from its making to its first paint.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/race_journal.h"
#include "app/ui/lap_list_box.h"
#include "bench/private_folders.h"
#include "bench/silent_window_parts.h"
#include "common/atomic_file.h"
#include "common/monotonic_clock.h"
#include "report/kept_races.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "track/ui/history_window.h"

namespace {

using zentavo::testing::control;
using Clock = std::chrono::steady_clock;

constexpr zentavo::Micros kLap = 12'340'000;

double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// journal:1 writes each entry to the journal file; journal:0 detaches the journal. Each press
// closes a lap that Del then takes back out (untimed), so every press meets a race of 30 laps.
void BM_LapPressWithJournal(benchmark::State& state) {
    const bool journal = state.range(0) != 0;
    zentavo::Settings settings;
    settings.averageLimit = "100";
    settings.raceTime = 3600;
    settings.voiceStyle = zentavo::kSilent;
    zentavo::ManualMonotonicClock clock;
    zentavo::bench::SilentSlots slotFactory;
    zentavo::testing::QuietMainWindow window(settings, clock, slotFactory);
    window.startUp();
    window.show();
    QCoreApplication::processEvents();
    if (!journal) {
        window.race().lapTimer().setJournal(nullptr);
    }
    auto* const trigger = control<QPushButton>(window, "Command1");
    zentavo::bench::rightPress(trigger);
    for (int lap = 0; lap < 30; ++lap) {
        clock.advance(kLap);
        zentavo::bench::rightPress(trigger);
    }
    std::vector<double> presses;
    for (auto _ : state) {
        clock.advance(kLap);
        const auto start = Clock::now();
        zentavo::bench::rightPress(trigger);
        presses.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        if (control<zentavo::LapListBox>(window, "List1")->count() != 31) {
            state.SkipWithError("the press made no lap");
            break;
        }
        control<QAction>(window, "M_edit_del")->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The journal holds every lap that was timed.
    std::size_t journalled = 0;
    std::error_code error;
    const std::filesystem::path folder = qEnvironmentVariable("XDG_STATE_HOME").toStdString();
    for (const auto& entry : std::filesystem::directory_iterator(folder / "zentavo", error)) {
        const std::optional<std::string> bytes = zentavo::readWholeFile(entry.path());
        for (const zentavo::JournalEntry& each :
             zentavo::parseJournal(bytes.value_or("")).entries) {
            journalled += each.kind == zentavo::JournalEntry::Kind::Lap ? 1 : 0;
        }
    }
    if (journal && journalled < presses.size() + 30) {
        state.SkipWithError("the journal lacks laps that were pressed");
    }
    state.counters["journalled_laps"] = static_cast<double>(journalled);
    state.counters["p50_us"] = percentile(presses, 0.50);
    state.counters["p99_us"] = percentile(presses, 0.99);
}
BENCHMARK(BM_LapPressWithJournal)
    ->ArgName("journal")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// 1,000 kept races of 20 laps each in the kept races' folder; the window made, shown and painted.
void BM_HistoryOpening(benchmark::State& state) {
    const zentavo::bench::PrivateStateFolders folders;
    const std::filesystem::path races = folders.path() / "races";
    const auto count = static_cast<int>(state.range(0));
    for (int race = 0; race < count; ++race) {
        zentavo::FinishedRace finished;
        finished.details = {
            "Circuit " + std::to_string(race % 7), "Driver " + std::to_string(race % 3),
            "2026/" + std::to_string(10 + race / 400) + "/" + std::to_string(10 + race / 20 % 20) +
                "  10:" + std::to_string(10 + race % 20) + ":00"};
        for (int lap = 1; lap <= 20; ++lap) {
            finished.laps.push_back(
                {std::to_string(lap), std::to_string(12 + (race + lap) % 5) + "." +
                                          std::to_string(10 + (race * lap) % 90)});
        }
        zentavo::keepRace(races, finished);
    }
    zentavo::Settings settings;
    settings.averageLimit = "30";
    int rows = 0;
    for (auto _ : state) {
        zentavo::HistoryWindow window(races, {}, settings);
        window.show();
        QCoreApplication::processEvents();
        rows = control<QTableView>(window, "historyTable")->model()->rowCount();
    }
    state.counters["rows"] = rows;
    if (rows != count) {
        state.SkipWithError("the window does not list every kept race");
    }
}
BENCHMARK(BM_HistoryOpening)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
