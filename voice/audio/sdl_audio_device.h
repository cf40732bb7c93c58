#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "voice/audio/clip_mixer.h"
#include "voice/audio/sdl_audio.h"
#include "voice/audio/sdl_clip_cache.h"
#include "voice/clip_slot.h"

namespace zentavo {

// What a slot shares with the completions queued for it; touched on the user-interface thread
// only. The generation changes at every playback start and stop, so a queued completion that
// carries an older one belongs to a playback that has since ended early or been replaced.
struct SlotPlayback {
    std::uint64_t generation = 0;
    bool playing = false;
    ClipSlot::DoneHandler doneHandler;
};

// The open audio device with the mixer of its voices and the clip cache. Slots share it, so it
// stays until the engine and the last slot have gone. After a quiet spell a thread of its own
// closes SDL's device (pausing it would leave SDL's thread waking at every buffer), and the next
// start opens it again on the calling thread: opening takes well under a millisecond, and the
// new device's first buffer already holds the started clip.
class AudioDevice {
  public:
    AudioDevice(SdlAudio::Poster poster, const SdlAudio::Options& options);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return output_.has_value(); }
    int sampleRate() const { return output_ ? output_->sampleRate : 0; }
    int outputChannels() const { return output_ ? output_->channels : 0; }
    int bufferFrames() const { return bufferFrames_; }
    bool isAwake();

    ClipCache& clips() { return *clips_; }

    // A voice of the mixer for a new slot, or -1 without a device.
    int acquireVoice();
    void releaseVoice(int voice);

    // Plays |samples| on |voice|; its end is reported to |playback| as |generation|.
    void start(int voice, std::shared_ptr<const ClipSamples> samples,
               std::weak_ptr<SlotPlayback> playback, std::uint64_t generation);
    // Plays |samples| on |voice| from the sample where the playback of |previous| ends.
    void startAfter(int voice, int previous, std::shared_ptr<const ClipSamples> samples,
                    std::weak_ptr<SlotPlayback> playback, std::uint64_t generation);
    // Silences |voice|; no end of the playback it held is reported after this returns.
    void stop(int voice);

  private:
    std::optional<OutputFormat> claimOutput(const SdlAudio::Options& options);
    std::optional<OutputFormat> openOutput(const SdlAudio::Options& options);
    static void mixOutput(void* device, std::uint8_t* stream, int bytes);
    void render(std::span<std::int16_t> out);
    // Opens the device again if it sleeps, in the format it had.
    void wake();
    void closeWhenQuiet(const std::stop_token& stop);
    static std::int64_t nowNanos();

    const SdlAudio::Poster poster_;
    const int bufferFrames_;
    const std::chrono::nanoseconds sleepAfter_;
    std::mutex deviceMutex_;
    std::uint32_t deviceId_ = 0;  // SDL's, set while the output opens; 0 while it sleeps
    // When a voice last held a clip in the output (steady clock), or a start woke the device.
    std::atomic<std::int64_t> lastBusyNanos_{0};
    std::condition_variable_any keeperWake_;
    const std::optional<OutputFormat> output_;
    std::optional<ClipMixer> mixer_;
    std::unique_ptr<ClipCache> clips_;
    std::vector<bool> voiceInUse_;

    // The slots' playbacks by voice, set on the user-interface thread and read on the audio
    // thread when a voice ends.
    std::mutex playbacksMutex_;
    std::vector<std::weak_ptr<SlotPlayback>> playbacks_;
    std::vector<ClipMixer::Finished> finished_;  // the audio thread's only
    std::jthread keeper_;                        // closes the device after a quiet spell
};

}  // namespace zentavo
