/*
 * Opens the SDL mixer for one device at a time and carries the end of each playback from the mixer
 * back to the slot that started it. A slot acquires a channel, arms a completion for it and starts
 * the clip; when the channel finishes, the armed entry is taken out under a mutex and handed to
 * the poster, and the posted call checks it against the slot's current state before running the
 * handler. The bookkeeping of channels in use stays outside that mutex, because the mixer's
 * callback never touches it.
 */
#include "voice/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <utility>

#include "voice/sdl_audio_device.h"
#include "voice/sdl_clip_slot.h"

namespace zentavo {
namespace {

// The main window's 27 slots, the opening screen's one and a few to spare; more are added
// when a program asks for more slots.
constexpr int kFirstMixerChannels = 32;

// The mixer has one finished-callback for the whole process, so one device at a time owns it.
std::atomic<AudioDevice*> mixerOwner{nullptr};

// Drops a completion that has been overtaken while it was queued. If generation 3 ends but the
// slot is rewound and played before this runs, the stop makes it 4 and the new start 5, so the
// queued 3 no longer matches.
void deliverCompletion(const std::weak_ptr<SlotPlayback>& weakPlayback, std::uint64_t generation) {
    const auto playback = weakPlayback.lock();
    if (!playback || !playback->playing || playback->generation != generation) {
        return;
    }
    // Cleared before the handler runs, because a slot that still counts as playing ignores play().
    playback->playing = false;
    // A copy, because the handler may replace itself or destroy the slot.
    const auto handler = playback->doneHandler;
    if (handler) {
        handler(kClipFinished);
    }
}

}  // namespace

// The claim comes first, and the clip cache decodes only if it succeeded. Without an output the
// channel tables stay empty and acquireChannel() answers -1.
AudioDevice::AudioDevice(SdlAudio::Poster poster, const SdlAudio::Options& options)
    : poster_(std::move(poster)), output_(claimOutput(options)), clips_(output_.has_value()) {
    if (!output_) {
        return;
    }
    const int channels = Mix_AllocateChannels(kFirstMixerChannels);
    // Both tables get their size before the callback is registered, so this needs no lock.
    channelInUse_.assign(static_cast<std::size_t>(channels), false);
    completions_.resize(static_cast<std::size_t>(channels));
    Mix_ChannelFinished(&AudioDevice::onChannelFinished);
}

AudioDevice::~AudioDevice() {
    if (!output_) {
        return;
    }
    // Once the callback is unset no report is under way: the mixer sets it under its lock.
    Mix_ChannelFinished(nullptr);
    // Channels stop before the cached chunks are freed, and the chunks go while the mixer is still
    // open. The ownership is given up last, so that another device cannot open the mixer while
    // this one is closing it.
    Mix_HaltChannel(-1);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOwner.store(nullptr);
}

// Swaps this device in only if no other holds the mixer; a second device made meanwhile gets no
// output and stays silent.
std::optional<AudioDevice::Output> AudioDevice::claimOutput(const SdlAudio::Options& options) {
    AudioDevice* expected = nullptr;
    if (!mixerOwner.compare_exchange_strong(expected, this)) {
        return std::nullopt;
    }
    auto output = openOutput(options);
    if (!output) {
        // A failed open gives the claim back, since the destructor returns early without an output
        // and would leave the mixer taken.
        mixerOwner.store(nullptr);
    }
    return output;
}

std::optional<AudioDevice::Output> AudioDevice::openOutput(const SdlAudio::Options& options) {
    // SDL would turn SIGINT and SIGTERM into a quit event that nothing here reads, and the
    // program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return std::nullopt;
    }
    constexpr int kStereo = 2;
    if (Mix_OpenAudioDevice(options.sampleRate, AUDIO_S16SYS, kStereo, options.bufferFrames,
                            nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::nullopt;
    }
    // The device may settle on another sample rate than the one requested, so the actual values
    // are asked for. The buffer size is reported as requested.
    int sampleRate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&sampleRate, &format, &channels);
    return Output{sampleRate, channels, options.bufferFrames};
}

// Takes the lowest free channel and grows the mixer only when all are taken: with 32 in use, first
// is 32, the mixer is asked for 64 and channel 32 is returned. If it does not grow, the result is
// -1.
int AudioDevice::acquireChannel() {
    if (!output_) {
        return -1;
    }
    for (std::size_t channel = 0; channel < channelInUse_.size(); ++channel) {
        if (!channelInUse_[channel]) {
            channelInUse_[channel] = true;
            return static_cast<int>(channel);
        }
    }
    const auto first = channelInUse_.size();
    growChannels();
    if (first >= channelInUse_.size()) {
        return -1;
    }
    channelInUse_[first] = true;
    return static_cast<int>(first);
}

void AudioDevice::growChannels() {
    const int wanted = static_cast<int>(channelInUse_.size()) * 2;
    const int channels = Mix_AllocateChannels(wanted);
    if (channels <= static_cast<int>(channelInUse_.size())) {
        return;
    }
    channelInUse_.resize(static_cast<std::size_t>(channels), false);
    // The mixer's thread may be looking up an entry while the resize moves the table.
    const std::lock_guard lock(completionsMutex_);
    completions_.resize(static_cast<std::size_t>(channels));
}

void AudioDevice::releaseChannel(int channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelInUse_.size()) {
        return;
    }
    // Disarmed before the channel is marked free, so the next slot to get it does not inherit a
    // pending report.
    disarmCompletion(channel);
    channelInUse_[static_cast<std::size_t>(channel)] = false;
}

// Must come before the clip is started: a very short clip could otherwise finish before there is
// an entry to report.
void AudioDevice::armCompletion(int channel, std::weak_ptr<SlotPlayback> playback,
                                std::uint64_t generation) {
    const std::lock_guard lock(completionsMutex_);
    if (PendingCompletion* const pending = pendingFor(channel)) {
        *pending = {std::move(playback), generation};
    }
}

void AudioDevice::disarmCompletion(int channel) {
    const std::lock_guard lock(completionsMutex_);
    if (PendingCompletion* const pending = pendingFor(channel)) {
        *pending = {};
    }
}

AudioDevice::PendingCompletion* AudioDevice::pendingFor(int channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= completions_.size()) {
        return nullptr;
    }
    return &completions_[static_cast<std::size_t>(channel)];
}

void AudioDevice::onChannelFinished(int channel) {
    if (AudioDevice* const device = mixerOwner.load()) {
        device->reportFinished(channel);
    }
}

// Runs inside the mixer's callback. The entry is moved out under the lock, but the poster is
// called after the lock is released, so the poster's own locking never nests inside this mutex.
void AudioDevice::reportFinished(int channel) {
    PendingCompletion finished;
    {
        const std::lock_guard lock(completionsMutex_);
        PendingCompletion* const pending = pendingFor(channel);
        if (pending == nullptr) {
            return;
        }
        // One report per playback.
        finished = std::exchange(*pending, {});
    }
    // Slots raise their generation before arming, so a real playback carries at least 1 and 0
    // marks an empty entry.
    if (finished.generation != 0) {
        postCompletion(std::move(finished.playback), finished.generation);
    }
}

// The queued call holds only a weak pointer, so it does not keep a destroyed slot's playback
// alive. The poster must run it on the user-interface thread, as SlotPlayback has no lock.
void AudioDevice::postCompletion(std::weak_ptr<SlotPlayback> playback, std::uint64_t generation) {
    if (poster_) {
        poster_([playback = std::move(playback), generation] {
            deliverCompletion(playback, generation);
        });
    }
}

SdlAudio::SdlAudio(Poster poster) : SdlAudio(std::move(poster), Options{}) {}

SdlAudio::SdlAudio(Poster poster, const Options& options)
    : device_(std::make_shared<AudioDevice>(std::move(poster), options)) {}

SdlAudio::~SdlAudio() = default;

std::unique_ptr<ClipSlot> SdlAudio::createSlot() { return std::make_unique<SdlClipSlot>(device_); }

bool SdlAudio::hasDevice() const { return device_->isOpen(); }
int SdlAudio::sampleRate() const { return device_->sampleRate(); }
int SdlAudio::outputChannels() const { return device_->outputChannels(); }
int SdlAudio::bufferFrames() const { return device_->bufferFrames(); }
// A slot shares ownership of the chunk it has open, so clearing the cache does not cut off a clip
// that is playing.
void SdlAudio::dropCachedClips() { device_->clips().clear(); }

}  // namespace zentavo
