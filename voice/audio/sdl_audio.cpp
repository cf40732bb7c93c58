#include "voice/audio/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "voice/audio/sdl_audio_device.h"
#include "voice/audio/sdl_clip_slot.h"

namespace zentavo {
namespace {

// The main window's 27 slots, the opening screen's one and a few to spare; more are added
// when a program asks for more slots.
constexpr std::size_t kFirstVoices = 32;

// One engine at a time plays: a second one in the same process runs silent.
std::atomic<AudioDevice*> outputOwner{nullptr};

void deliverCompletion(const std::weak_ptr<SlotPlayback>& weakPlayback, std::uint64_t generation) {
    const auto playback = weakPlayback.lock();
    if (!playback || !playback->playing || playback->generation != generation) {
        return;
    }
    playback->playing = false;
    // A copy, because the handler may replace itself or destroy the slot.
    const auto handler = playback->doneHandler;
    if (handler) {
        handler(kClipFinished);
    }
}

}  // namespace

AudioDevice::AudioDevice(SdlAudio::Poster poster, const SdlAudio::Options& options)
    : poster_(std::move(poster)),
      bufferFrames_(options.bufferFrames),
      sleepAfter_(options.sleepAfter),
      output_(claimOutput(options)),
      clips_(std::make_unique<ClipCache>(output_)) {
    if (!output_) {
        return;
    }
    mixer_.emplace(output_->channels, output_->sampleRate);
    voiceInUse_.assign(kFirstVoices, false);
    playbacks_.resize(kFirstVoices);
    mixer_->reserveVoices(kFirstVoices);
    // The device opened paused: the output starts once the mixer is there to fill it.
    lastBusyNanos_.store(nowNanos());
    SDL_PauseAudioDevice(deviceId_, 0);
    keeper_ = std::jthread([this](const std::stop_token& stop) { closeWhenQuiet(stop); });
}

AudioDevice::~AudioDevice() {
    if (!output_) {
        return;
    }
    keeper_.request_stop();
    keeper_.join();
    // Closing waits for the output's thread: once it returns, no mixing is under way.
    if (deviceId_ != 0) {
        SDL_CloseAudioDevice(deviceId_);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    outputOwner.store(nullptr);
}

std::int64_t AudioDevice::nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool AudioDevice::isAwake() {
    const std::lock_guard lock(deviceMutex_);
    return deviceId_ != 0;
}

void AudioDevice::closeWhenQuiet(const std::stop_token& stop) {
    std::unique_lock lock(deviceMutex_);
    while (!stop.stop_requested()) {
        if (deviceId_ == 0) {
            keeperWake_.wait(lock, stop, [this] { return deviceId_ != 0; });
            continue;
        }
        const std::int64_t quietSince = lastBusyNanos_.load();
        const std::int64_t sleepAt = quietSince + sleepAfter_.count();
        if (nowNanos() >= sleepAt) {
            // A start meanwhile waits for this, at most one buffer's time.
            SDL_CloseAudioDevice(deviceId_);
            deviceId_ = 0;
            continue;
        }
        const auto deadline =
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(sleepAt));
        keeperWake_.wait_until(lock, stop, deadline, [] { return false; });
    }
}

void AudioDevice::wake() {
    const std::lock_guard lock(deviceMutex_);
    // Under the lock, so that the keeper, which closes under it too, sees this start.
    lastBusyNanos_.store(nowNanos());
    if (deviceId_ != 0 || !output_) {
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = output_->sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(output_->channels);
    wanted.samples = static_cast<Uint16>(bufferFrames_);
    wanted.callback = &AudioDevice::mixOutput;
    wanted.userdata = this;
    // Exactly the format the clips were decoded for: SDL converts if the device differs now.
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (deviceId_ != 0) {
        SDL_PauseAudioDevice(deviceId_, 0);
        keeperWake_.notify_all();
    }
}

std::optional<OutputFormat> AudioDevice::claimOutput(const SdlAudio::Options& options) {
    AudioDevice* expected = nullptr;
    if (!outputOwner.compare_exchange_strong(expected, this)) {
        return std::nullopt;
    }
    auto output = openOutput(options);
    if (!output) {
        outputOwner.store(nullptr);
    }
    return output;
}

std::optional<OutputFormat> AudioDevice::openOutput(const SdlAudio::Options& options) {
    // SDL's own audio device, filled by our mixer: SDL_mixer would add nothing but the load of
    // a score of codec libraries that a WAV voice never uses.
    // SDL would turn SIGINT and SIGTERM into a quit event that nothing here reads, and the
    // program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return std::nullopt;
    }
    constexpr int kStereo = 2;
    SDL_AudioSpec wanted{};
    wanted.freq = options.sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kStereo;
    wanted.samples = static_cast<Uint16>(options.bufferFrames);
    wanted.callback = &AudioDevice::mixOutput;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Only the rate may differ from what is asked: the mixer works in 16-bit stereo.
    deviceId_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (deviceId_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::nullopt;
    }
    return OutputFormat{obtained.freq, obtained.channels, static_cast<int>(sizeof(std::int16_t))};
}

int AudioDevice::acquireVoice() {
    if (!output_) {
        return -1;
    }
    const auto freeVoice = std::find(voiceInUse_.begin(), voiceInUse_.end(), false);
    const auto voice = static_cast<std::size_t>(freeVoice - voiceInUse_.begin());
    if (freeVoice == voiceInUse_.end()) {
        const std::size_t grown = voiceInUse_.size() * 2;
        voiceInUse_.resize(grown, false);
        mixer_->reserveVoices(grown);
        const std::lock_guard lock(playbacksMutex_);
        playbacks_.resize(grown);
    }
    voiceInUse_[voice] = true;
    return static_cast<int>(voice);
}

void AudioDevice::releaseVoice(int voice) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voiceInUse_.size()) {
        return;
    }
    stop(voice);
    voiceInUse_[static_cast<std::size_t>(voice)] = false;
}

void AudioDevice::start(int voice, std::shared_ptr<const ClipSamples> samples,
                        std::weak_ptr<SlotPlayback> playback, std::uint64_t generation) {
    if (!mixer_ || voice < 0) {
        return;
    }
    {
        const std::lock_guard lock(playbacksMutex_);
        playbacks_.at(static_cast<std::size_t>(voice)) = std::move(playback);
    }
    mixer_->start(static_cast<std::size_t>(voice), std::move(samples), generation);
    wake();
}

void AudioDevice::startAfter(int voice, int previous, std::shared_ptr<const ClipSamples> samples,
                             std::weak_ptr<SlotPlayback> playback, std::uint64_t generation) {
    if (!mixer_ || voice < 0 || previous < 0) {
        return;
    }
    {
        const std::lock_guard lock(playbacksMutex_);
        playbacks_.at(static_cast<std::size_t>(voice)) = std::move(playback);
    }
    mixer_->startAfter(static_cast<std::size_t>(voice), static_cast<std::size_t>(previous),
                       std::move(samples), generation);
    wake();
}

void AudioDevice::stop(int voice) {
    if (mixer_ && voice >= 0) {
        mixer_->stop(static_cast<std::size_t>(voice));
    }
}

void AudioDevice::mixOutput(void* device, std::uint8_t* stream, int bytes) {
    // The device opened in 16-bit samples, so the stream is aligned for them.
    static_cast<AudioDevice*>(device)->render(
        {reinterpret_cast<std::int16_t*>(stream),
         static_cast<std::size_t>(bytes) / sizeof(std::int16_t)});
}

void AudioDevice::render(std::span<std::int16_t> out) {
    finished_.clear();
    if (mixer_->render(out, finished_)) {
        lastBusyNanos_.store(nowNanos());
    }
    if (finished_.empty() || !poster_) {
        return;
    }
    const std::lock_guard lock(playbacksMutex_);
    for (const ClipMixer::Finished& end : finished_) {
        poster_([playback = playbacks_[end.voice], generation = end.token] {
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
int SdlAudio::bufferFrames() const { return device_->isOpen() ? device_->bufferFrames() : 0; }
bool SdlAudio::isAwake() const { return device_->isAwake(); }
void SdlAudio::dropCachedClips() { device_->clips().clear(); }
void SdlAudio::prepareFolder(const std::string& folder) { device_->clips().prepareFolder(folder); }
void SdlAudio::waitUntilDecoded() { device_->clips().waitUntilIdle(); }
std::uint64_t SdlAudio::decodedBytes() { return device_->clips().decodedBytes(); }

}  // namespace zentavo
