// The audio back end: how long a lap announcement takes to prepare, and how much silence the
// completion-driven chain leaves between its clips.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "settings/settings.h"
#include "support/audio_fixture.h"
#include "support/counting_slot.h"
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

}  // namespace
}  // namespace zentavo

BENCHMARK_MAIN();
