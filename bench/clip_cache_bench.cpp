// The clip cache: how long a clip takes to decode at the device's rate and at another, and how
// long the first clip of a newly chosen voice folder waits while the old folder is still being
// decoded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "support/audio_fixture.h"
#include "voice/audio/sdl_clip_cache.h"

namespace zentavo {
namespace {

constexpr OutputFormat kOutput{testing::kFixtureRate, testing::kFixtureChannels, 2};

std::string stereoSine(int rate, double seconds) {
    const int frames = static_cast<int>(seconds * rate);
    std::string bytes =
        testing::waveHeader({.sampleRate = rate}, static_cast<std::uint32_t>(frames) * 4);
    for (int frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * frame / rate))));
        testing::appendLittleEndian(bytes, value, 2);
        testing::appendLittleEndian(bytes, value, 2);
    }
    return bytes;
}

// A 3-second stereo clip decoded for a 44.1 kHz output; the counter gives the frames it holds.
void BM_DecodeClip(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const testing::TemporaryFolder folder;
    const auto path = folder.file("075.wav");
    testing::writeFile(path, stereoSine(rate, 3.0));
    std::size_t frames = 0;
    for (auto _ : state) {
        const DecodedClip decoded = decodeClipFile(path, kOutput);
        frames = decoded.samples.size() / 2;
        benchmark::DoNotOptimize(decoded.samples.data());
    }
    if (frames == 0) {
        state.SkipWithError("the clip did not decode");
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_DecodeClip)
    ->ArgName("rate")
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(22050)
    ->Unit(benchmark::kMillisecond);

// A folder of long 48 kHz clips is being decoded when another folder is chosen; timed from the
// choice to the new folder's first clip ready, as its first announcement needs it.
void BM_FirstClipInNewFolder(benchmark::State& state) {
    const testing::TemporaryFolder old;
    const testing::TemporaryFolder chosen;
    for (int clip = 10; clip < 16; ++clip) {
        testing::writeFile(old.path() / (std::to_string(clip) + "0.wav"), stereoSine(48000, 20.0));
    }
    testing::writeFile(chosen.path() / "075.wav", stereoSine(44100, 0.5));
    for (auto _ : state) {
        std::optional<ClipCache> cache(std::in_place, kOutput);
        cache->prepareFolder(old.path().string());
        // The old folder's decoding is well under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        cache->prepareFolder(chosen.path().string());
        const CachedClip clip = cache->open(chosen.file("075.wav"));
        while (clip.samples && clip.samples->state() == ClipSamples::State::Pending) {
            std::this_thread::yield();
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(waited).count());
        if (!clip.samples || clip.samples->state() != ClipSamples::State::Ready) {
            state.SkipWithError("the new folder's clip did not decode");
            return;
        }
        cache.reset();
    }
}
BENCHMARK(BM_FirstClipInNewFolder)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentavo

BENCHMARK_MAIN();
