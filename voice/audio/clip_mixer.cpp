/*
 * Adds the clips of the playing voices into 32-bit sums, one block per render, and passes these
 * through a look-ahead limiter into 16-bit output. Starting, stopping and rendering share the
 * voices under one mutex, while decoded samples arrive through each clip's own atomic state. A
 * clip that ends inside a block hands its end position to the voices waiting for it, which are
 * mixed from there in the same pass. The limiter carries its waiting frames and gain from block to
 * block.
 */
#include "voice/audio/clip_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace zentavo {
namespace {

constexpr std::int32_t kFullScale = std::numeric_limits<std::int16_t>::max();
// Where the limiter puts the peaks it brings down: half a decibel under full scale.
constexpr float kLimitedPeak = 30'934.0F;
// The gain recovers with a time constant of 50 ms once the loud passage has gone.
constexpr float kReleaseSeconds = 0.05F;
// So close to unity that the limiter lets samples through unchanged again.
constexpr float kUnityMargin = 1e-4F;

std::int16_t scaled(std::int32_t sample, float gain) {
    // At unity the integer skips the trip through float, so the sample keeps its exact value.
    const auto value =
        gain >= 1.0F ? static_cast<long>(sample) : std::lround(static_cast<float>(sample) * gain);
    return static_cast<std::int16_t>(
        std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(), kFullScale));
}

}  // namespace

// The release store comes last, so a thread that reads Ready through state() also sees the
// channels and samples written before it. At least one channel keeps the modulo from dividing by
// zero; an incomplete last frame is cut off, so 7 stereo samples become 6.
void ClipSamples::publish(std::vector<std::int16_t> samples, int channels) {
    channels_ = std::max(channels, 1);
    samples_ = std::move(samples);
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
    state_.store(State::Ready, std::memory_order_release);
}

// Each frame of recovery closes releaseStep_ of the remaining distance, about 0.00045 at 44,100
// Hz. The look-ahead begins as 32 silent frames, which come out first.
PeakLimiter::PeakLimiter(int channels, int sampleRate)
    : channels_(std::clamp(channels, 1, 8)),
      releaseStep_(1.0F - std::exp(-1.0F / (kReleaseSeconds * static_cast<float>(sampleRate)))),
      frames_(kLookAheadFrames) {}

void PeakLimiter::process(std::span<const std::int32_t> sums, std::span<std::int16_t> out) {
    const auto channels = static_cast<std::size_t>(channels_);
    const std::size_t frameCount = std::min(sums.size(), out.size()) / channels;
    for (std::size_t frame = 0; frame < frameCount; ++frame) {
        Frame incoming;
        std::int32_t peak = 0;
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const std::int32_t sample = sums[frame * channels + channel];
            incoming.samples[channel] = sample;
            peak = std::max(peak, std::abs(sample));
        }
        if (peak > kFullScale) {
            // Two voices at 30,000 sum to 60,000 and need 30,934 / 60,000, about 0.516. The
            // loudest channel sets one gain for the whole frame, which keeps the balance between
            // channels.
            incoming.neededGain = kLimitedPeak / static_cast<float>(peak);
            ++framesNeedingGain_;
        }

        // The lowest gain that a frame now inside the look-ahead needs.
        float target = incoming.neededGain;
        if (framesNeedingGain_ > 0) {
            for (const Frame& waiting : frames_) {
                target = std::min(target, waiting.neededGain);
            }
        }
        // For a target of 0.516 the step is 0.484 / 32, about 0.015 a frame, so even from unity
        // the gain arrives before the peak comes out.
        if (target < gain_) {
            // Down in a straight line that reaches the target by the time its frame is out.
            gain_ = std::max(target, gain_ - (1.0F - target) / kLookAheadFrames);
        } else {
            gain_ += (target - gain_) * releaseStep_;
            // The exponential approach slows down near its target; the snap ends it, so that unity
            // is reached exactly.
            if (target - gain_ < kUnityMargin) {
                gain_ = target;
            }
        }

        Frame& oldest = frames_[next_];
        // The minimum holds a loud frame to its own gain even if rounding leaves the ramp slightly
        // above it.
        const float applied = std::min(gain_, oldest.neededGain);
        for (std::size_t channel = 0; channel < channels; ++channel) {
            out[frame * channels + channel] = scaled(oldest.samples[channel], applied);
        }
        // Must run before the slot is overwritten, to balance the increment made when this frame
        // came in.
        if (oldest.neededGain < 1.0F) {
            --framesNeedingGain_;
        }
        oldest = incoming;
        next_ = (next_ + 1) % frames_.size();
    }
}

ClipMixer::ClipMixer(int channels, int sampleRate)
    : channels_(std::clamp(channels, 1, 8)), limiter_(channels_, sampleRate) {}

void ClipMixer::reserveVoices(std::size_t count) {
    const std::lock_guard lock(mutex_);
    if (voices_.size() < count) {
        voices_.resize(count);
    }
}

void ClipMixer::start(std::size_t voice, std::shared_ptr<const ClipSamples> clip,
                      std::uint64_t token) {
    const std::lock_guard lock(mutex_);
    if (voice < voices_.size()) {
        voices_[voice] = {std::move(clip), 0, token, true, kNoVoice, voices_[voice].mixedIn};
    }
}

void ClipMixer::startAfter(std::size_t voice, std::size_t previous,
                           std::shared_ptr<const ClipSamples> clip, std::uint64_t token) {
    const std::lock_guard lock(mutex_);
    // A voice waiting for itself would never start.
    if (voice < voices_.size() && previous < voices_.size() && previous != voice) {
        voices_[voice] = {std::move(clip), 0, token, false, previous, voices_[voice].mixedIn};
    }
}

void ClipMixer::stop(std::size_t voice) {
    std::shared_ptr<const ClipSamples> released;
    {
        const std::lock_guard lock(mutex_);
        if (voice < voices_.size()) {
            // Clearing the clip is enough: render and startFollowers skip a voice without one,
            // whatever its other fields still say.
            released = std::exchange(voices_[voice].clip, nullptr);
        }
    }
    // |released| frees the samples, if it held the last reference, outside the lock.
}

bool ClipMixer::render(std::span<std::int16_t> out, std::vector<Finished>& finished) {
    const std::lock_guard lock(mutex_);
    ++outputs_;
    sums_.assign(out.size(), 0);
    bool busy = false;
    for (std::size_t index = 0; index < voices_.size(); ++index) {
        const Voice& voice = voices_[index];
        busy = busy || voice.clip != nullptr;
        // A follower started by a lower-numbered voice is already playing when the loop reaches
        // it; mixedIn keeps it from being added twice.
        if (voice.clip && voice.playing && voice.mixedIn != outputs_) {
            mixVoice(index, 0, finished);
        }
    }
    // Runs even when no voice sounds, so that the frames still held in the look-ahead come out.
    limiter_.process(sums_, out);
    return busy;
}

// The caller holds the mutex and has checked that the voice has a clip. The offset counts samples,
// not frames.
void ClipMixer::mixVoice(std::size_t index, std::size_t offset, std::vector<Finished>& finished) {
    Voice& voice = voices_[index];
    voice.mixedIn = outputs_;
    switch (voice.clip->state()) {
        case ClipSamples::State::Pending:
            return;  // starts from its beginning in the first output after its decoding
        case ClipSamples::State::Failed:
            break;  // a clip that could not be decoded plays as one of no samples
        case ClipSamples::State::Ready: {
            const auto channels = static_cast<std::size_t>(channels_);
            const auto samples = voice.clip->samples();
            // A clip of the output's channels adds channel to channel; a mono one to each.
            const auto clipChannels = static_cast<std::size_t>(voice.clip->channels());
            const std::size_t clipFrames = samples.size() / clipChannels;
            // With 100 stereo frames left in the clip and 512 in the block, 100 are added and the
            // offset moves on by 200 samples, where a follower begins.
            const std::size_t count =
                std::min(clipFrames - voice.position, (sums_.size() - offset) / channels);
            const std::int16_t* source = samples.data() + voice.position * clipChannels;
            std::int32_t* target = sums_.data() + offset;
            for (std::size_t frame = 0; frame < count; ++frame) {
                for (std::size_t channel = 0; channel < channels; ++channel) {
                    target[frame * channels + channel] +=
                        source[frame * clipChannels + channel % clipChannels];
                }
            }
            voice.position += count;
            offset += count * channels;
            if (voice.position < clipFrames) {
                return;
            }
            break;
        }
    }
    finished.push_back({index, voice.token});
    // Cleared before the followers start, so that voices waiting for each other in a circle cannot
    // restart this one and recurse without end.
    voice.clip.reset();
    voice.playing = false;
    startFollowers(index, offset, finished);
}

void ClipMixer::startFollowers(std::size_t ended, std::size_t offset,
                               std::vector<Finished>& finished) {
    for (std::size_t index = 0; index < voices_.size(); ++index) {
        Voice& follower = voices_[index];
        // Several voices may wait for the same one; they all start at the same offset. One whose
        // clip is still pending stays marked as playing, and render picks it up in a later block.
        if (follower.clip && !follower.playing && follower.after == ended) {
            follower.playing = true;
            follower.after = kNoVoice;
            mixVoice(index, offset, finished);
        }
    }
}

}  // namespace zentavo
