// One lap press on the trigger button, through the event filter, the lap timer and the main
// window's lists and labels, early in a race and deep into a long one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

#include "app/form1.h"
#include "common/day_clock.h"
#include "settings/module1.h"

namespace {

using zentavo::Micros;

constexpr Micros kLap = 12'340'000;

void rightPress(QPushButton* trigger) {
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, trigger->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(trigger, &press);
}

void removeRow(QListWidget* list, int row) {
    const std::unique_ptr<QListWidgetItem> removed(list->takeItem(row));
}

// The first row of the sorted list whose text is not less than |text|.
int sortedRow(const QListWidget* sorted, const QString& text) {
    int low = 0;
    int high = sorted->count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sorted->item(middle)->text() < text) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// Takes the newest lap back out of the three lists, so every timed press meets the same
// number of laps.
void takeBackNewestLap(zentavo::Form1& window) {
    const int newest = window.List1->count() - 1;
    const QString text = window.List1->item(newest)->text();
    removeRow(window.List1, newest);
    removeRow(window.List2, newest);
    removeRow(window.List3, sortedRow(window.List3, text));
}

void BM_LapPress(benchmark::State& state) {
    zentavo::Settings settings;
    settings.averageLimit = "100";
    settings.raceTime = 3600;
    zentavo::ManualDayClock clock;
    zentavo::Form1 window(settings, clock);
    window.Form_Load();
    window.show();

    rightPress(window.Command1);
    for (int64_t lap = 0; lap < state.range(0); ++lap) {
        clock.advance(kLap + (lap % 97) * 10'000);
        rightPress(window.Command1);
    }
    QCoreApplication::processEvents();

    for (auto _ : state) {
        clock.advance(kLap);
        rightPress(window.Command1);

        state.PauseTiming();
        takeBackNewestLap(window);
        state.ResumeTiming();
    }
    state.counters["laps"] = static_cast<double>(window.List1->count());
}
BENCHMARK(BM_LapPress)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
