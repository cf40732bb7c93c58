// One lap press on the trigger button, through the event filter, the lap timer, the main
// window's lists and labels and the announcer, and the turn of the event loop that follows it
// (the repaint of what the press changed), early in a race and deep into a long one; and the
// same press on the SDL back end, where the announcer prepares the announcement from the
// bundled voice and its first clip plays, with the decoded clips cached (warm) and not (cold).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ui/lap_list_box.h"
#include "app/ui/main_window.h"
#include "bench/private_folders.h"
#include "bench/silent_window_parts.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/audio_fixture.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "voice/audio/sdl_audio.h"

namespace {

using zentavo::testing::control;

using zentavo::Micros;

constexpr Micros kLap = 12'340'000;

using zentavo::bench::rightPress;
using zentavo::bench::SilentSlots;
using zentavo::bench::StartedWindow;

// Takes the newest lap back out with Del (each press selects it), so every timed press meets
// the same number of laps and the same figures.
void takeBackNewestLap(const zentavo::MainWindow& window) {
    control<QAction>(window, "M_edit_del")->trigger();
}

// The start press, then |laps| laps of kLap each.
void startRace(QPushButton* trigger, zentavo::ManualMonotonicClock& clock, int laps) {
    rightPress(trigger);
    for (int lap = 0; lap < laps; ++lap) {
        clock.advance(kLap);
        rightPress(trigger);
    }
}

// One lap press, timed; the lap is taken back out and the events the press queued are handled
// untimed, so that every press meets the same race.
void timedLapPress(benchmark::State& state, QPushButton* trigger,
                   zentavo::ManualMonotonicClock& clock, const zentavo::MainWindow& window) {
    clock.advance(kLap);
    rightPress(trigger);

    state.PauseTiming();
    takeBackNewestLap(window);
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// A race of |laps| laps so far, and the event loop turned so that the window is painted.
void raceLaps(QPushButton* trigger, zentavo::ManualMonotonicClock& clock, std::int64_t laps) {
    rightPress(trigger);
    for (std::int64_t lap = 0; lap < laps; ++lap) {
        clock.advance(kLap + (lap % 97) * 10'000);
        rightPress(trigger);
    }
    QCoreApplication::processEvents();
}

// One lap press and the event loop's turn after it, timed; the lap is taken back out untimed.
void pressAndTurn(benchmark::State& state, QPushButton* trigger,
                  zentavo::ManualMonotonicClock& clock, const zentavo::MainWindow& window) {
    clock.advance(kLap);
    rightPress(trigger);
    QCoreApplication::processEvents();

    state.PauseTiming();
    takeBackNewestLap(window);
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// Completion events reach the window's thread as main() sends them there.
void postToApplication(std::function<void()> completion) {
    QMetaObject::invokeMethod(qApp, std::move(completion), Qt::QueuedConnection);
}

zentavo::Settings raceSettings() {
    zentavo::Settings settings;
    settings.averageLimit = "100";
    settings.raceTime = 3600;
    settings.voiceStyle = zentavo::kSimple;
    settings.callLapCount = true;
    settings.targetLapTime = 15;
    settings.waveDir = ZENTAVO_VOICE_DIR;
    return settings;
}

void BM_LapPress(benchmark::State& state) {
    zentavo::Settings settings = raceSettings();
    SilentSlots slotFactory;
    StartedWindow started(settings, slotFactory);
    auto& [clock, window] = started;
    auto* const trigger = control<QPushButton>(window, "Command1");

    raceLaps(trigger, clock, state.range(0));

    for (auto _ : state) {
        pressAndTurn(state, trigger, clock, window);
    }
    state.counters["laps"] =
        static_cast<double>(control<zentavo::LapListBox>(window, "List1")->count());
}
BENCHMARK(BM_LapPress)->Arg(30)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// The area every paint event of a press covers, and the updates of the window's backing store
// (each a flush to the screen), while it is installed.
class PaintTally final : public QObject {
  public:
    explicit PaintTally(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintTally() override { qApp->removeEventFilter(this); }
    PaintTally(const PaintTally&) = delete;
    PaintTally& operator=(const PaintTally&) = delete;

    double pixels = 0;
    double updates = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest && watched == window_) {
            ++updates;
        } else if (event->type() == QEvent::Paint) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
                pixels += static_cast<double>(rect.width()) * rect.height();
            }
        }
        return false;
    }

  private:
    QWidget* window_;
};

// BM_LapPress with every paint of the timed presses tallied: the pixels painted and the
// window updates per press, beside its time. The lap list must hold the laps it names.
void BM_LapPressRepaint(benchmark::State& state) {
    zentavo::Settings settings = raceSettings();
    zentavo::ManualMonotonicClock clock;
    SilentSlots slotFactory;
    zentavo::testing::QuietMainWindow window(settings, clock, slotFactory);
    window.startUp();
    window.show();
    auto* const trigger = control<QPushButton>(window, "Command1");
    raceLaps(trigger, clock, state.range(0));

    double pixels = 0;
    double updates = 0;
    for (auto _ : state) {
        clock.advance(kLap);
        auto tally = std::make_unique<PaintTally>(&window);
        rightPress(trigger);
        QCoreApplication::processEvents();

        state.PauseTiming();
        pixels += tally->pixels;
        updates += tally->updates;
        tally.reset();
        takeBackNewestLap(window);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const auto* lapTimes = control<zentavo::LapListBox>(window, "List1");
    if (lapTimes->count() != state.range(0)) {
        state.SkipWithError("the lap list does not hold the laps named");
    }
    state.counters["painted_px"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["updates"] = benchmark::Counter(updates, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LapPressRepaint)->Arg(30)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// A press at lap N whose announcement is prepared on real SDL slots from the bundled voice, up
// to its first clip playing, and the event loop's turn after it. cold:1: the clips are decoded
// afresh for every press.
void BM_LapPressToFirstClip(benchmark::State& state) {
    const bool cold = state.range(1) != 0;
    zentavo::Settings settings = raceSettings();
    zentavo::SdlAudio audio(postToApplication);
    StartedWindow started(settings, audio);
    auto& [clock, window] = started;
    auto* const trigger = control<QPushButton>(window, "Command1");

    raceLaps(trigger, clock, state.range(0));
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            audio.dropCachedClips();
            state.ResumeTiming();
        }
        pressAndTurn(state, trigger, clock, window);
    }
    state.SetLabel(audio.hasDevice() ? "audio device open" : "no audio device");
}
BENCHMARK(BM_LapPressToFirstClip)
    ->ArgNames({"laps", "cold"})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({10'000, 0})
    ->Unit(benchmark::kMicrosecond);

// A copy of the bundled voice in a folder of its own, and optionally its lap word 075.wav
// replaced by a 200 MB clip (44.1 kHz 16-bit stereo, 20 minutes; a sparse file).
class VoiceCopy {
  public:
    explicit VoiceCopy(bool hugeLapWord)
        : folder_(std::filesystem::temp_directory_path() /
                  ("zentavo-bench-voice-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        for (const auto& clip : std::filesystem::directory_iterator(ZENTAVO_VOICE_DIR)) {
            std::filesystem::copy_file(clip.path(), folder_ / clip.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        if (hugeLapWord) {
            constexpr std::uint32_t kDataBytes = 200'000'000;
            const std::string header =
                zentavo::testing::waveHeader({.sampleRate = 44100}, kDataBytes);
            zentavo::testing::writeFile(hugeClip(), header);
            std::filesystem::resize_file(hugeClip(), header.size() + kDataBytes);
        }
    }
    ~VoiceCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    VoiceCopy(const VoiceCopy&) = delete;
    VoiceCopy& operator=(const VoiceCopy&) = delete;

    std::string path() const { return folder_.string(); }
    std::filesystem::path hugeClip() const { return folder_ / "075.wav"; }

  private:
    std::filesystem::path folder_;
};

// A press at lap 10 on the SDL back end with the voice folder prepared, as after the
// configuration dialog. Arg 1: the folder's lap word is a 200 MB clip, and its file changes
// before every press, so that every announcement opens it afresh. The difference between the
// two is what such a clip costs a press.
void BM_LapPressBesideHugeClip(benchmark::State& state) {
    const bool huge = state.range(0) != 0;
    const VoiceCopy voice(huge);
    zentavo::Settings settings = raceSettings();
    settings.waveDir = voice.path();
    zentavo::SdlAudio audio(postToApplication);
    StartedWindow started(settings, audio);
    auto& [clock, window] = started;
    audio.waitUntilDecoded();
    auto* const trigger = control<QPushButton>(window, "Command1");

    startRace(trigger, clock, 10);
    auto written = std::filesystem::file_time_type::clock::now();
    for (auto _ : state) {
        if (huge) {
            state.PauseTiming();
            written += std::chrono::seconds(1);
            std::filesystem::last_write_time(voice.hugeClip(), written);
            state.ResumeTiming();
        }
        timedLapPress(state, trigger, clock, window);
    }
    state.SetLabel(audio.hasDevice() ? "audio device open" : "no audio device");
}
BENCHMARK(BM_LapPressBesideHugeClip)
    ->ArgName("huge")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The first lap press of a run, up to its first clip's play, on a fresh engine and window
// for every press. Arg 0: the voice folder was prepared when the configuration dialog closed,
// as the program does; arg 1: it was not, and the press meets clips that nobody decoded yet.
void BM_FirstLapPress(benchmark::State& state) {
    const bool unprepared = state.range(0) != 0;
    zentavo::Settings settings = raceSettings();
    zentavo::ManualMonotonicClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        auto audio = std::make_unique<zentavo::SdlAudio>([](std::function<void()> completion) {
            QMetaObject::invokeMethod(qApp, std::move(completion), Qt::QueuedConnection);
        });
        auto window = std::make_unique<zentavo::testing::QuietMainWindow>(settings, clock, *audio);
        window->startUp();
        audio->waitUntilDecoded();
        if (unprepared) {
            audio->dropCachedClips();
        }
        rightPress(control<QPushButton>(*window, "Command1"));
        clock.advance(kLap);
        state.ResumeTiming();

        rightPress(control<QPushButton>(*window, "Command1"));

        state.PauseTiming();
        window.reset();
        audio.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLapPress)
    ->ArgName("unprepared")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
