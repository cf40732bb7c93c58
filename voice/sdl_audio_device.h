#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "voice/clip_slot.h"
#include "voice/sdl_audio.h"
#include "voice/sdl_clip_cache.h"

namespace zentavo {

// What a slot shares with the completions queued for it; touched on the user-interface thread
// only. The generation changes at every playback start and stop, so a queued completion that
// carries an older one belongs to a playback that has since ended early or been replaced.
struct SlotPlayback {
    std::uint64_t generation = 0;
    bool playing = false;
    ClipSlot::DoneHandler doneHandler;
};

// The open audio device with its mixer channels and clip cache. Slots share it, so it stays
// open until the engine and the last slot have gone.
class AudioDevice {
  public:
    AudioDevice(SdlAudio::Poster poster, const SdlAudio::Options& options);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return output_.has_value(); }
    int sampleRate() const { return output_ ? output_->sampleRate : 0; }
    int outputChannels() const { return output_ ? output_->channels : 0; }
    int bufferFrames() const { return output_ ? output_->bufferFrames : 0; }

    ClipCache& clips() { return clips_; }

    // A free mixer channel for a new slot, or -1 without a device.
    int acquireChannel();
    void releaseChannel(int channel);

    // The end of the playback that is starting on |channel| is to be reported to |playback|
    // as |generation|; disarming drops the report, also one the mixer is making right now.
    void armCompletion(int channel, std::weak_ptr<SlotPlayback> playback, std::uint64_t generation);
    void disarmCompletion(int channel);
    // Reports at once the end of a playback that the mixer never starts: a clip of no samples.
    void postCompletion(std::weak_ptr<SlotPlayback> playback, std::uint64_t generation);

  private:
    struct Output {
        int sampleRate;
        int channels;
        int bufferFrames;
    };
    struct PendingCompletion {
        std::weak_ptr<SlotPlayback> playback;
        std::uint64_t generation = 0;  // 0: nothing to report
    };

    std::optional<Output> claimOutput(const SdlAudio::Options& options);
    static std::optional<Output> openOutput(const SdlAudio::Options& options);
    static void onChannelFinished(int channel);
    void reportFinished(int channel);
    void growChannels();
    // Null for a channel the device does not have; the caller holds the mutex.
    PendingCompletion* pendingFor(int channel);

    const SdlAudio::Poster poster_;
    std::optional<Output> output_;
    ClipCache clips_;
    std::vector<bool> channelInUse_;

    // Armed on the user-interface thread, taken by the mixer's finished-callback, which runs on
    // the mixer's thread or inside a halt call.
    std::mutex completionsMutex_;
    std::vector<PendingCompletion> completions_;
};

}  // namespace zentavo
