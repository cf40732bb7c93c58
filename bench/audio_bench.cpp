// The audio back end: how long a lap announcement takes to prepare, how much silence the
// completion-driven chain leaves between its clips, how soon a started clip is mixed with the
// device awake and asleep, and what a waiting engine costs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "settings/settings.h"
#include "support/audio_fixture.h"
#include "support/counting_slot.h"
#include "voice/audio/clip_mixer.h"
#include "voice/audio/sdl_audio.h"
#include "voice/clip_names.h"
#include "voice/sequence_player.h"

namespace zentavo {
namespace {

constexpr int kAnnouncementClips = 12;

std::int16_t levelOf(int clip) { return static_cast<std::int16_t>(1000 + 137 * clip); }

ClipSequence twelveClips() {
    ClipSequence sequence;
    for (int entry = 0; entry < kAnnouncementClips; ++entry) {
        sequence.push_back(clipName(entry));
    }
    return sequence;
}

// A voice folder of twelve clips, the 26 sequence slots and their player on one engine.
class AnnouncementRig {
  public:
    AnnouncementRig(const SdlAudio::Options& options, const std::vector<int>& clipFrames)
        : audio_(queue.poster(), options) {
        settings_.waveDir = voices_.path().string();
        for (int entry = 0; entry < kAnnouncementClips; ++entry) {
            testing::writeFile(voices_.path() / (clipName(entry).substr(1) + ".wav"),
                               testing::constantWave(levelOf(entry), clipFrames.at(entry)));
        }
        SequencePlayer::Slots pointers{};
        for (std::size_t index = 0; index < slots.size(); ++index) {
            slots[index] = std::make_unique<testing::CountingSlot>(audio_.createSlot());
            pointers[index] = slots[index].get();
        }
        player.emplace(pointers, settings_);
    }
    ~AnnouncementRig() { player.reset(); }

    // What a lap announcement routine does with the player.
    void announce() {
        player->closeAll();
        player->playSequence(sequence_, kAnnouncementClips - 1);
    }

    SdlAudio& audio() { return audio_; }

    testing::PostedQueue queue;
    std::array<std::unique_ptr<testing::CountingSlot>, kSequenceSlots> slots;
    std::optional<SequencePlayer> player;

  private:
    testing::TemporaryFolder voices_;
    Settings settings_;
    const ClipSequence sequence_ = twelveClips();
    SdlAudio audio_;
};

// Close-all, twelve opens with their rewinds, and the play of slot 0; a cold cache decodes every
// clip (half a second of stereo each) from the file again.
void BM_PrepareAnnouncement(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AnnouncementRig rig({}, std::vector<int>(kAnnouncementClips, 22050));
    if (!rig.audio().hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    rig.announce();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            rig.player->closeAll();
            rig.audio().dropCachedClips();
            state.ResumeTiming();
        }
        rig.announce();
    }
    rig.player->closeAll();
    rig.queue.runPending();
}
BENCHMARK(BM_PrepareAnnouncement)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Decoding a bundled voice folder in the background, as the configuration dialog's closing
// starts it, until every clip is ready; the counter gives the bytes the decoded clips hold.
void BM_PrepareVoiceFolder(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* const folder = state.range(0) == 0 ? ZENTAVO_VOICE_DIR : ZENTAVO_VOICE_DIR "/../en";
    SdlAudio audio([](const std::function<void()>&) {});
    if (!audio.hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        audio.prepareFolder(folder);
        audio.waitUntilDecoded();
        state.PauseTiming();
        bytes = audio.decodedBytes();
        audio.dropCachedClips();
        state.ResumeTiming();
    }
    state.counters["decoded_bytes"] = static_cast<double>(bytes);
    state.SetLabel(state.range(0) == 0 ? "ja" : "en");
}
BENCHMARK(BM_PrepareVoiceFolder)->ArgName("english")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Frames of silence between one clip's end and the next clip's start in what the device
// played, with the chain driven by completions through the posted queue, as the program does.
std::vector<std::size_t> gapsOfOneAnnouncement(int bufferFrames, std::size_t& clipsHeard) {
    const testing::DiskAudioOutput output;
    std::vector<int> clipFrames;
    clipFrames.reserve(kAnnouncementClips);
    for (int entry = 0; entry < kAnnouncementClips; ++entry) {
        clipFrames.push_back(1500 + 173 * entry);  // ends fall all over the buffer
    }
    {
        AnnouncementRig rig({.sampleRate = testing::kFixtureRate, .bufferFrames = bufferFrames},
                            clipFrames);
        rig.announce();
        rig.queue.runUntil([&] { return rig.slots[kAnnouncementClips - 1]->completions == 1; });
    }
    const auto segments = testing::segmentsOf(output.renderedLeft());
    clipsHeard = segments.size();
    std::vector<std::size_t> gaps;
    for (std::size_t index = 1; index < segments.size(); ++index) {
        gaps.push_back(segments[index].firstFrame - segments[index - 1].endFrame());
    }
    return gaps;
}

void BM_SilenceBetweenClips(benchmark::State& state) {
    const int bufferFrames = static_cast<int>(state.range(0));
    std::size_t largest = 0;
    std::size_t total = 0;
    std::size_t count = 0;
    std::size_t clipsHeard = 0;
    for (auto _ : state) {
        for (const std::size_t gap : gapsOfOneAnnouncement(bufferFrames, clipsHeard)) {
            largest = std::max(largest, gap);
            total += gap;
            ++count;
        }
        if (clipsHeard != kAnnouncementClips) {
            state.SkipWithError("not every clip was heard");
            return;
        }
    }
    state.counters["buffer_frames"] = bufferFrames;
    state.counters["gap_max_frames"] = static_cast<double>(largest);
    state.counters["gap_mean_frames"] =
        count == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(count);
}
BENCHMARK(BM_SilenceBetweenClips)
    ->ArgName("buffer")
    ->Arg(256)
    ->Arg(512)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// From a clip's "Play" to the output buffer that holds its first sample, under SDL's disk
// driver writing to /dev/null at a sound card's pace: the clip is one frame long, so its
// completion is posted from the very buffer that mixed it, and the sample sits the limiter's
// look-ahead into that buffer. asleep:1 starts each clip on a device closed after a quiet spell
// (and checks that it was), asleep:0 on one that is playing. SDL writes one buffer of silence
// before a newly opened device starts, so asleep:1 takes about one buffer.
void BM_PressToFirstSample(benchmark::State& state) {
    const bool asleep = state.range(0) != 0;
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const testing::TemporaryFolder folder;
    testing::writeFile(folder.path() / "075.wav", testing::constantWave(1000, 1));
    std::atomic<std::int64_t> mixedAt{0};
    SdlAudio audio(
        [&](const std::function<void()>&) {
            mixedAt.store(std::chrono::steady_clock::now().time_since_epoch().count());
        },
        {.sleepAfter = std::chrono::milliseconds(asleep ? 30 : 60'000)});
    if (!audio.hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    auto slot = audio.createSlot();
    slot->open(folder.file("075.wav"));
    audio.waitUntilDecoded();
    const double lookAhead =
        static_cast<double>(PeakLimiter::kLookAheadFrames) / audio.sampleRate();
    double worst = 0.0;
    int presses = 0;
    for (auto _ : state) {
        // Presses fall anywhere in a buffer: 1 to 12 ms after the last one was mixed.
        ++presses;
        if (!asleep) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(1'000 + (presses * 4'100) % 11'000));
        }
        while (asleep && audio.isAwake()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (audio.isAwake() == asleep) {
            state.SkipWithError(asleep ? "the device did not sleep" : "the device slept");
            return;
        }
        mixedAt.store(0);
        slot->rewind();
        const auto played = std::chrono::steady_clock::now();
        slot->play();
        while (mixedAt.load() == 0) {
            std::this_thread::yield();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::duration(mixedAt.load()) -
                                          played.time_since_epoch())
                .count() +
            lookAhead;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["period_ms"] = 1000.0 * audio.bufferFrames() / audio.sampleRate();
}
BENCHMARK(BM_PressToFirstSample)
    ->ArgName("asleep")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process's CPU over 3 s of an engine with nothing to play, as while the program waits for
// the start press, under the disk driver writing to /dev/null. sleeps:0 keeps the device open
// (as before it slept), sleeps:1 lets it close after its quiet spell, and checks that it did.
void BM_WaitingCpu(benchmark::State& state) {
    const bool sleeps = state.range(0) != 0;
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SdlAudio audio([](const std::function<void()>&) {},
                   {.sleepAfter = sleeps ? SdlAudio::Options{}.sleepAfter : std::chrono::hours(1)});
    if (!audio.hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    constexpr double kSeconds = 3.0;
    double percent = 0.0;
    for (auto _ : state) {
        while (sleeps && audio.isAwake()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const double before = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        percent = 100.0 * (processCpuSeconds() - before) / kSeconds;
        if (audio.isAwake() == sleeps) {
            state.SkipWithError(sleeps ? "the device woke" : "the device slept");
            return;
        }
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_WaitingCpu)
    ->ArgName("sleeps")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zentavo

BENCHMARK_MAIN();
