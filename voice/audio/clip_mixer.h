#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace zentavo {

// A clip's samples at the output's rate in 16 bits, interleaved frames of the output's channels
// or mono (a mono clip sounds on every channel, at half the memory): decoded on another thread,
// pending until the decoder publishes them once, then only read.
class ClipSamples {
  public:
    enum class State { Pending, Ready, Failed };

    ClipSamples() = default;
    explicit ClipSamples(std::vector<std::int16_t> samples, int channels = 2) {
        publish(std::move(samples), channels);
    }

    State state() const { return state_.load(std::memory_order_acquire); }
    // Valid once the state is Ready.
    std::span<const std::int16_t> samples() const { return samples_; }
    int channels() const { return channels_; }

    void publish(std::vector<std::int16_t> samples, int channels);
    void fail() { state_.store(State::Failed, std::memory_order_release); }

  private:
    std::vector<std::int16_t> samples_;
    int channels_ = 2;
    std::atomic<State> state_{State::Pending};
};

// Keeps the sum of the voices inside 16 bits without clipping it: while the sum stays inside,
// every sample passes unchanged (a single clip is not touched); when it would leave, the gain
// comes down smoothly before the peak (a short look-ahead) and recovers afterwards.
class PeakLimiter {
  public:
    static constexpr int kLookAheadFrames = 32;  // 0.7 ms at 44.1 kHz: the delay it adds

    PeakLimiter(int channels, int sampleRate);

    void process(std::span<const std::int32_t> sums, std::span<std::int16_t> out);

  private:
    struct Frame {
        std::array<std::int32_t, 8> samples{};
        float neededGain = 1.0F;
    };

    Frame& slot(std::size_t age);

    const int channels_;
    const float releaseStep_;
    std::vector<Frame> frames_;  // the look-ahead, oldest at next_
    std::size_t next_ = 0;
    int framesNeedingGain_ = 0;
    float gain_ = 1.0F;
};

// Mixes the voices of the clip slots into the output, on the audio thread. Voices are started
// and stopped from another thread; a voice whose clip is still being decoded waits for it.
class ClipMixer {
  public:
    // A voice that played its clip to the end, with the token it was started with.
    struct Finished {
        std::size_t voice;
        std::uint64_t token;
    };

    ClipMixer(int channels, int sampleRate);

    int channels() const { return channels_; }

    // Makes room for voices 0 to |count| - 1.
    void reserveVoices(std::size_t count);

    // Plays |clip| on |voice| from its start, replacing what the voice played.
    void start(std::size_t voice, std::shared_ptr<const ClipSamples> clip, std::uint64_t token);
    // Starts |clip| on |voice| at the very sample where the playback of |previous| reaches its
    // end, within the same output; a |previous| that is stopped instead never starts it.
    void startAfter(std::size_t voice, std::size_t previous,
                    std::shared_ptr<const ClipSamples> clip, std::uint64_t token);
    // Silences |voice|, also one waiting for another; once this returns, no end of its
    // playback is reported.
    void stop(std::size_t voice);

    // Fills |out| (interleaved frames) and appends the voices that ended in it to |finished|;
    // returns whether a voice held a clip in it (sounding, or waiting for its decoding or for
    // the voice before it).
    bool render(std::span<std::int16_t> out, std::vector<Finished>& finished);

  private:
    static constexpr std::size_t kNoVoice = static_cast<std::size_t>(-1);

    struct Voice {
        std::shared_ptr<const ClipSamples> clip;  // null: silent
        std::size_t position = 0;                 // in frames
        std::uint64_t token = 0;
        bool playing = false;          // false: waiting for |after| to end
        std::size_t after = kNoVoice;  // the voice whose end starts this one
        std::uint64_t mixedIn = 0;     // the last output this voice was mixed into
    };

    // Adds |index| to the sums from sample |offset| on, and starts what waits for its end.
    void mixVoice(std::size_t index, std::size_t offset, std::vector<Finished>& finished);
    void startFollowers(std::size_t ended, std::size_t offset, std::vector<Finished>& finished);

    const int channels_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<std::int32_t> sums_;
    std::uint64_t outputs_ = 0;
    PeakLimiter limiter_;
};

}  // namespace zentavo
