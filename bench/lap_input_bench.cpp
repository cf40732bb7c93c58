// The lap error of each input path while the window is held busy for 0.4 s across the lap's
// closing pass, and the serial path's handling delay. Each iteration starts a race with one
// pass, holds the window's thread still, lets the closing pass happen during the stall, and
// reads the listed lap against the true interval (a lap of 1.105 s, mid-hundredth, so that
// being right means "1.1"). The press and key paths give their events the monotonic clock's
// millisecond stamps, as the X server does; the serial path is a board on a pseudo-terminal
// written from another thread at the true moments. Counters: hundredths_off (the target is 0),
// handled_after_ms (how long the pass waited for the window) and, for the serial path without
// a stall, the time from a line's read to its pass on the window's thread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/ui/lap_list_box.h"
#include "app/ui/lap_sensors.h"
#include "app/ui/main_window.h"
#include "app/ui/serial_lap_sensor.h"
#include "bench/silent_window_parts.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "support/control.h"
#include "support/quiet_main_window.h"

namespace {

using zentavo::Micros;
using zentavo::testing::control;

constexpr auto kLap = std::chrono::microseconds(1'105'000);
constexpr auto kStall = std::chrono::milliseconds(400);
constexpr auto kBeforeStall = std::chrono::milliseconds(900);
const std::filesystem::path kFolder =
    std::filesystem::temp_directory_path() / ("zentavo-input-bench-" + std::to_string(::getpid()));

// A board on a pseudo-terminal, reached through a link in the bench's folder.
class Board {
  public:
    Board() {
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) {
            return;
        }
        const std::string name = ::ttyname(slave);
        ::close(slave);
        std::filesystem::create_directories(kFolder);
        std::filesystem::remove(link());
        std::filesystem::create_symlink(name, link());
    }
    ~Board() {
        ::close(master_);
        std::error_code ignored;
        std::filesystem::remove(link(), ignored);
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    static std::filesystem::path link() { return kFolder / "board"; }
    void send(const std::string& line) const {
        [[maybe_unused]] const auto written = ::write(master_, line.data(), line.size());
    }

  private:
    int master_ = -1;
};

// The main window on the monotonic clock, with the lap key B and, given a board, its port.
struct Window {
    explicit Window(bool withBoard) {
        std::filesystem::create_directories(kFolder);
        zentavo::useSettingsFile(kFolder / "zentavo.conf");
        std::ofstream(kFolder / "zentavo-extra.conf")
            << "sensor.key=B\n"
            << (withBoard ? "sensor.port=" + Board::link().string() + "\n" : std::string());
        settings.raceTime = 3600;
        settings.averageLimit = "100";
        window = std::make_unique<zentavo::testing::QuietMainWindow>(settings, clock, silentSlots);
        window->startUp();
        window->show();
        trigger = control<QPushButton>(*window, "Command1");
    }
    ~Window() {
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(kFolder, ignored);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    QString newestLap() const {
        const auto* list = control<zentavo::LapListBox>(*window, "List1");
        return list->count() > 0 ? list->text(list->count() - 1) : QString();
    }
    // The port opens on the reader's thread.
    void waitForPort() const {
        const auto* serial = window->findChild<zentavo::SerialLapSensor*>();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!serial->status().startsWith(QStringLiteral("sensor on")) &&
               std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    void clearRace() const { window->findChild<QAction*>(QStringLiteral("M_clrtime"))->trigger(); }
    const zentavo::LapSensors& sensors() const {
        return *window->findChild<zentavo::LapSensors*>();
    }

    zentavo::Settings settings;
    zentavo::SteadyMonotonicClock clock;
    zentavo::bench::SilentSlots silentSlots;
    std::unique_ptr<zentavo::MainWindow> window;
    QPushButton* trigger = nullptr;
};

std::uint64_t stampNow(const zentavo::MonotonicClock& clock) {
    return static_cast<std::uint64_t>(clock.nowMicros() / 1000);
}

void sendStampedPress(QWidget* widget, std::uint64_t stamp) {
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    press.setTimestamp(stamp);
    QCoreApplication::sendEvent(widget, &press);
}

void sendStampedKey(QWidget* widget, std::uint64_t stamp) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    key.setTimestamp(stamp);
    QCoreApplication::sendEvent(widget, &key);
}

// Hundredths between the listed lap and the true one's floor.
double hundredthsOff(const QString& listed) {
    const double trueHundredths = std::floor(static_cast<double>(kLap.count()) / 1e4);
    return std::abs(std::round(listed.toDouble() * 100) - trueHundredths);
}

void report(benchmark::State& state, double off, double handledAfterMs, int laps) {
    state.counters["hundredths_off"] = benchmark::Counter(off, benchmark::Counter::kAvgIterations);
    state.counters["handled_after_ms"] =
        benchmark::Counter(handledAfterMs, benchmark::Counter::kAvgIterations);
    state.counters["laps"] = laps;
}

// The press and the key: the closing event is stamped when it happens, in the middle of the
// stall, and handled once the window is free again.
void windowPathHeldBusy(benchmark::State& state, bool key) {
    Window window(false);
    double off = 0;
    double delay = 0;
    int laps = 0;
    for (auto _ : state) {
        window.clearRace();
        const auto start = std::chrono::steady_clock::now();
        key ? sendStampedKey(window.window.get(), stampNow(window.clock))
            : sendStampedPress(window.trigger, stampNow(window.clock));
        std::this_thread::sleep_until(start + kBeforeStall);
        std::this_thread::sleep_until(start + kLap);
        const std::uint64_t closing = stampNow(window.clock);
        std::this_thread::sleep_until(start + kBeforeStall + kStall);
        key ? sendStampedKey(window.window.get(), closing)
            : sendStampedPress(window.trigger, closing);
        off += hundredthsOff(window.newestLap());
        const auto& pass = *window.sensors().inputs().lastPass();
        delay += static_cast<double>(pass.handledAt - pass.signalledAt) / 1000;
        laps += window.newestLap().isEmpty() ? 0 : 1;
    }
    report(state, off, delay, laps);
}

void BM_PressHeldBusy(benchmark::State& state) { windowPathHeldBusy(state, false); }
BENCHMARK(BM_PressHeldBusy)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LapKeyHeldBusy(benchmark::State& state) { windowPathHeldBusy(state, true); }
BENCHMARK(BM_LapKeyHeldBusy)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Waits, turning the event loop, until the race holds |laps| laps or a second has gone.
bool waitForLaps(const Window& window, int laps) {
    const auto* list = control<zentavo::LapListBox>(*window.window, "List1");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (list->count() < laps && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return list->count() >= laps;
}

// The serial board, plain lines (counter 0) or its microsecond counter (1): the closing line
// is written during the stall by another thread.
void BM_SerialHeldBusy(benchmark::State& state) {
    const bool counter = state.range(0) != 0;
    const Board board;
    Window window(true);
    window.waitForPort();
    double off = 0;
    double delay = 0;
    int laps = 0;
    std::uint32_t boardMicros = 1'000'000;
    const auto line = [&](std::uint32_t micros) {
        return counter ? "PASS " + std::to_string(micros) + "\n" : std::string("PASS\n");
    };
    for (auto _ : state) {
        window.clearRace();
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        board.send(line(boardMicros));
        while (window.window->race().lapTimer().waiting() &&
               std::chrono::steady_clock::now() < start + kBeforeStall) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        std::thread writer([&] {
            std::this_thread::sleep_until(start + kLap);
            board.send(line(boardMicros + static_cast<std::uint32_t>(kLap.count())));
        });
        std::this_thread::sleep_until(start + kBeforeStall);
        std::this_thread::sleep_until(start + kBeforeStall + kStall);
        writer.join();
        laps += waitForLaps(window, 1) ? 1 : 0;
        off += hundredthsOff(window.newestLap());
        const auto& pass = *window.sensors().inputs().lastPass();
        delay += static_cast<double>(pass.handledAt - pass.signalledAt) / 1000;
        boardMicros += 10'000'000;
    }
    report(state, off, delay, laps);
}
BENCHMARK(BM_SerialHeldBusy)
    ->ArgName("counter")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A line's way from its read on the reader's thread to its pass on an idle window's thread.
void BM_SerialHandlingDelay(benchmark::State& state) {
    const Board board;
    Window window(true);
    double delay = 0;
    int passes = 0;
    const auto* list = control<zentavo::LapListBox>(*window.window, "List1");
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the bounce time
        const int before = list->count() + (window.window->race().lapTimer().waiting() ? 0 : 1);
        state.ResumeTiming();
        board.send("PASS\n");
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (list->count() + (window.window->race().lapTimer().waiting() ? 0 : 1) == before &&
               std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents();
        }
        const auto& pass = window.sensors().inputs().lastPass();
        if (pass) {
            delay += static_cast<double>(pass->handledAt - pass->signalledAt);
            ++passes;
        }
    }
    state.counters["read_to_pass_us"] = benchmark::Counter(passes > 0 ? delay / passes : 0);
    state.counters["passes"] = passes;
}
BENCHMARK(BM_SerialHandlingDelay)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
