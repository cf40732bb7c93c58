#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "voice/clip_slot.h"

namespace zentavo {

// The code a clip slot hands its done handler when a playback reached the end of its clip.
inline constexpr int kClipFinished = 1;

class AudioDevice;

// The audio engine: opens the audio device once and makes the clip slots, one voice of its
// mixer each; a thread of its own decodes the clips. Without an audio device it runs on silently:
// slots still answer every call and report a status after an open, but play nothing and report no
// completion.
//
// The engine and its slots are used from one thread, the user-interface thread. Completion
// events come from the audio output's thread and reach the done handlers through |poster|, which
// must run the function it is given later on the user-interface thread (never inside the call).
// Keep one engine for the whole program and hand it to every window; slots may outlive it.
class SdlAudio final : public ClipSlotFactory {
  public:
    using Poster = std::function<void(std::function<void()>)>;

    struct Options {
        int sampleRate = 44100;
        int bufferFrames = 512;  // small, so that a press is heard soon
        // The device is closed once no voice has sounded for this long, so that a waiting
        // program costs no CPU, and opened again by the next clip that starts.
        std::chrono::milliseconds sleepAfter{2000};
    };

    explicit SdlAudio(Poster poster);
    SdlAudio(Poster poster, const Options& options);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::unique_ptr<ClipSlot> createSlot() override;

    // Whether an audio device is open; the rest describes what it plays.
    bool hasDevice() const;
    int sampleRate() const;
    int outputChannels() const;
    int bufferFrames() const;
    // Whether the device is open now, not asleep after a quiet spell; for tests and benchmarks.
    bool isAwake() const;

    // Forgets the decoded clips; slots keep the clips they hold open.
    void dropCachedClips();

    // Decodes the clips of the voice in |folder| in the background.
    void prepareFolder(const std::string& folder) override;
    // Returns once every clip asked for so far is decoded; for tests and benchmarks.
    void waitUntilDecoded();
    // The bytes of decoded samples held for the slots' next opens.
    std::uint64_t decodedBytes();

  private:
    std::shared_ptr<AudioDevice> device_;
};

}  // namespace zentavo
