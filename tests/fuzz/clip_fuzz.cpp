// Feeds arbitrary bytes to clip loading as the contents of a voice clip: the header checks, the
// clip cache with its decoder, the mixer, and a slot's open and play on SDL's dummy driver.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "voice/audio/clip_mixer.h"
#include "voice/audio/sdl_audio.h"
#include "voice/audio/sdl_clip_cache.h"
#include "voice/audio/wave_header.h"

namespace {

using zentavo::ClipStatus;

// Aborts instead of using assert, so a broken rule stops the fuzzer in builds with NDEBUG too; the
// message on stderr tells which rule it was.
void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "clip_fuzz: %s\n", what);
        std::abort();
    }
}

// What the inputs of one process share, built once because setting it up for each input would be
// slow. The member order matters: output comes before cache and audio, whose initialisers read it.
struct Rig {
    Rig() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The clip file is rewritten for each input; /dev/shm is held in memory on Linux, which
        // spares the disk.
        const auto base = std::filesystem::exists("/dev/shm")
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        // The process id keeps fuzzers running side by side from overwriting each other's clip.
        folder = base / ("zentavo-clip-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        clip = (folder / "075.wav").string();
        slot = audio.createSlot();
    }

    std::filesystem::path folder;
    std::string clip;
    // A low rate keeps the resampling, not the checks, from taking most of the time.
    const zentavo::OutputFormat output{11025, 2, 2};
    zentavo::ClipCache cache{output};
    // The callback drops the functions handed to it without running them.
    zentavo::SdlAudio audio{[](const std::function<void()>&) {}, {.sampleRate = output.sampleRate}};
    std::unique_ptr<zentavo::ClipSlot> slot;
};

Rig& rig() {
    static Rig* const theRig = new Rig;  // never destroyed: the process ends with the fuzzer
    return *theRig;
}

// Needs a clip whose decoding has ended in Ready. Checks the shape of the samples first, since the
// frame counts below divide by the channel count.
void checkMixing(const zentavo::CachedClip& opened, const zentavo::OutputFormat& output) {
    require(opened.samples != nullptr, "an open clip has no samples");
    const auto samples = opened.samples->samples();
    const int channels = opened.samples->channels();
    require(channels == 1 || channels == output.channels, "decoded into other channels");
    require(samples.size() % static_cast<std::size_t>(channels) == 0,
            "decoded samples are not whole frames");
    require(samples.size_bytes() <= zentavo::kLargestDecodedBytes + 64,
            "decoded samples exceed the cap");
    zentavo::ClipMixer mixer(output.channels, output.sampleRate);
    mixer.reserveVoices(1);
    mixer.start(0, opened.samples, 1);
    std::vector<std::int16_t> out(1024);
    std::vector<zentavo::ClipMixer::Finished> finished;
    const std::size_t clipFrames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t outFrames = out.size() / static_cast<std::size_t>(output.channels);
    // Counts the frames rendered so far and allows two buffers beyond the clip. With two channels
    // a buffer is 512 frames, so a clip of 1000 may start renders at 0, 512, 1024 and 1536, but
    // 2048 exceeds the limit of 2024 and aborts.
    for (std::size_t rendered = 0; finished.empty(); rendered += outFrames) {
        require(rendered <= clipFrames + 2 * outFrames, "the voice never finished");
        mixer.render(out, finished);
    }
}

}  // namespace

// The header check's answer is the yardstick: the cache and the slot, which read the same bytes
// from a file, have to reach the same status.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Rig& theRig = rig();
    const std::span<const std::uint8_t> bytes(data, size);
    const ClipStatus checked = zentavo::checkWaveBytes(bytes, theRig.output);
    require(checked <= ClipStatus::Refused, "unknown status");
    if (checked == ClipStatus::Open) {
        const zentavo::WaveLayout layout = zentavo::inspectWave(bytes);
        // Has to hold before the subspan below, which is undefined for a range outside the input.
        require(layout.dataOffset + layout.dataBytes <= size, "data beyond the file");
        const auto canonical = zentavo::canonicalWave(
            layout, bytes.subspan(static_cast<std::size_t>(layout.dataOffset),
                                  static_cast<std::size_t>(layout.dataBytes)));
        require(zentavo::checkWaveBytes(canonical, theRig.output) == ClipStatus::Open,
                "the decoder's copy of an open clip does not open");
    }

    {
        // The inner scope closes the file, and so flushes it, before the cache opens it; trunc
        // removes the rest of a longer earlier input.
        std::ofstream file(theRig.clip, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The path is the same for each input, so a clip cached under it would still hold the earlier
    // bytes.
    theRig.cache.clear();
    const zentavo::CachedClip opened = theRig.cache.open(theRig.clip);
    require(opened.status == checked, "the cache's status differs from the header check");
    // The state is read only once the cache is idle. A clip with a good header may still not
    // become Ready, and is then not mixed.
    theRig.cache.waitUntilIdle();
    if (opened.status == ClipStatus::Open &&
        opened.samples->state() == zentavo::ClipSamples::State::Ready) {
        checkMixing(opened, theRig.output);
    }

    theRig.audio.dropCachedClips();
    theRig.slot->open(theRig.clip);
    require(theRig.slot->status() == checked, "the slot's status differs from the header check");
    // Called whatever the status is, so a slot without an open clip has to bear rewind and play as
    // well.
    theRig.slot->rewind();
    theRig.slot->play();
    theRig.audio.waitUntilDecoded();
    theRig.slot->close();
    return 0;
}
