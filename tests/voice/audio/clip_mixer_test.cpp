/*
 * Drives the mixer by hand, without an audio device: clips made in memory are started on numbered
 * voices, output is pulled through renderFrames, and samples and finish reports are compared with
 * exact expectations. The token given to start or startAfter is what comes back in the finished
 * list once that voice has ended. That list is only appended to, so a test that renders several
 * times sees the reports of its earlier calls as well. Output lags input by the limiter's
 * look-ahead, so comparisons with a clip are shifted by kLookAhead.
 */
#include "voice/audio/clip_mixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/audio_fixture.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

constexpr int kChannels = testing::kFixtureChannels;
// Counted in samples, not frames, because the tests index interleaved vectors with it.
constexpr std::size_t kLookAhead = std::size_t{PeakLimiter::kLookAheadFrames} * kChannels;

// Gives a clip whose samples are there from the start; an empty vector makes a clip that ends
// without sounding.
std::shared_ptr<const ClipSamples> clipOf(std::vector<std::int16_t> samples) {
    return std::make_shared<const ClipSamples>(std::move(samples));
}

// Renders |frames| frames in buffers of 512, as the device asks for them.
std::vector<std::int16_t> renderFrames(ClipMixer& mixer, std::size_t frames,
                                       std::vector<ClipMixer::Finished>& finished) {
    std::vector<std::int16_t> out(frames * kChannels);
    constexpr std::size_t kBuffer = std::size_t{512} * kChannels;
    // The last buffer may be shorter: 5000 frames are nine buffers of 512 and one of 392.
    for (std::size_t offset = 0; offset < out.size(); offset += kBuffer) {
        const std::size_t count = std::min(kBuffer, out.size() - offset);
        mixer.render(std::span(out).subspan(offset, count), finished);
    }
    return out;
}

std::size_t samplesAtFullScale(const std::vector<std::int16_t>& samples) {
    return static_cast<std::size_t>(std::count_if(samples.begin(), samples.end(), [](auto sample) {
        return sample == 32767 || sample == -32768;
    }));
}

// A lone clip peaking at 32767 already fits in 16 bits, so the limiter has no reason to lower it,
// and even a rounding step would fail the comparison. The frames rendered beyond the clip make
// room for the look-ahead and the finish report.
TEST(ClipMixer, SingleClipAtFullLevelPassesUnchanged) {
    const auto sine = testing::sineSamples(32767.0, 440.0, 4000);
    ClipMixer mixer(kChannels, testing::kFixtureRate);
    mixer.reserveVoices(2);
    mixer.start(0, clipOf(sine), 7);
    std::vector<ClipMixer::Finished> finished;

    const auto out = renderFrames(mixer, 5000, finished);

    // Delayed by the limiter's look-ahead, sample for sample the same.
    ASSERT_GE(out.size(), kLookAhead + sine.size());
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + kLookAhead, [](auto s) { return s == 0; }));
    EXPECT_TRUE(std::equal(sine.begin(), sine.end(), out.begin() + kLookAhead));
    EXPECT_THAT(finished, ElementsAre(Field(&ClipMixer::Finished::token, 7u)));
}

// The finish call over an announcement: two full-level voices, partly overlapping.
TEST(ClipMixer, TwoFullLevelClipsTogetherNeverClip) {
    const auto first = testing::sineSamples(32767.0, 440.0, 30'000);
    const auto second = testing::sineSamples(32767.0, 587.0, 8'000);
    ClipMixer mixer(kChannels, testing::kFixtureRate);
    mixer.reserveVoices(2);
    mixer.start(0, clipOf(first), 1);
    std::vector<ClipMixer::Finished> finished;
    // 3072 frames are exactly six buffers, so the second clip starts at output frame 3072 plus the
    // look-ahead.
    auto out = renderFrames(mixer, 3'072, finished);
    mixer.start(1, clipOf(second), 2);
    const auto rest = renderFrames(mixer, 30'000, finished);
    out.insert(out.end(), rest.begin(), rest.end());

    // Either clip alone reaches full scale; together they never do.
    const std::size_t secondStart = std::size_t{3'072} * kChannels;
    const auto overlap = out.begin() + static_cast<std::ptrdiff_t>(secondStart + kLookAhead);
    // A sum that was merely clamped would sit at 32767 or -32768, so a single such sample in the
    // overlap gives clipping away.
    EXPECT_EQ(samplesAtFullScale({overlap, overlap + static_cast<std::ptrdiff_t>(second.size())}),
              0u);
    // What sounded is the true sum under a gain that moves slowly: no sample is bent on its own.
    double previousGain = 1.0;
    std::size_t previousIndex = 0;
    double lowestGain = 1.0;
    for (std::size_t index = 0; index < first.size(); index += kChannels) {
        // Wraps to a huge value before the second clip starts, which is why the sum below tests
        // index against secondStart first.
        const std::size_t secondIndex = index - secondStart;
        const double sum =
            first[index] +
            (index >= secondStart && secondIndex < second.size() ? second[secondIndex] : 0);
        if (std::abs(sum) < 2000.0) {
            continue;  // near a zero crossing the ratio says little
        }
        const double gain = out[index + kLookAhead] / sum;
        EXPECT_LE(gain, 1.0 + 1e-3) << "at sample " << index;
        // Skipped samples widen the allowance: after three skipped frames the next one compared is
        // four frames on, and its gain may differ by 0.08.
        const double frames = static_cast<double>(index - previousIndex) / kChannels;
        EXPECT_NEAR(gain, previousGain, 0.02 * frames) << "at sample " << index;
        previousGain = gain;
        previousIndex = index;
        lowestGain = std::min(lowestGain, gain);
    }
    // Two peaks that meet add up to about 65534, which needs a gain near 0.5 to fit in 16 bits.
    EXPECT_LT(lowestGain, 0.6);            // the overlap was brought down
    EXPECT_NEAR(previousGain, 1.0, 1e-3);  // and the first clip's end is at its own level again
}

// A mono clip sounds on both channels, and a voice waiting for another starts on the frame
// after its last one, within the same output.
TEST(ClipMixer, MonoClipOnBothChannelsAndTheNextClipOnTheFollowingFrame) {
    ClipMixer mixer(kChannels, testing::kFixtureRate);
    mixer.reserveVoices(3);
    std::vector<std::int16_t> mono;
    mono.reserve(300);
    for (int frame = 0; frame < 300; ++frame) {
        // Every frame has its own value, 100 to 399, so a clip shifted or repeated by one frame is
        // noticed.
        mono.push_back(static_cast<std::int16_t>(100 + frame));
    }
    // The voices run in the order 2, 0, 1, so the order must come from startAfter and not from the
    // voice numbers. Their 300, 100 and 0 frames fit in the first buffer of 512, which puts both
    // handovers inside a single render call.
    mixer.start(2, std::make_shared<const ClipSamples>(mono, 1), 1);
    mixer.startAfter(0, 2, clipOf(std::vector<std::int16_t>(std::size_t{2} * 100, -700)), 2);
    mixer.startAfter(1, 0, clipOf({}), 3);
    std::vector<ClipMixer::Finished> finished;

    const auto out = renderFrames(mixer, 1000, finished);

    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        const std::size_t at = kLookAhead + frame * kChannels;
        ASSERT_EQ(out[at], mono[frame]) << "frame " << frame;
        ASSERT_EQ(out[at + 1], mono[frame]) << "frame " << frame;
    }
    // The mono clip's 300 frames take 600 output samples; the next clip's 200 samples must follow
    // without a gap, and then silence.
    const auto next = out.begin() + static_cast<std::ptrdiff_t>(kLookAhead + mono.size() * 2);
    EXPECT_EQ(std::count(next, next + 200, -700), 200);
    EXPECT_TRUE(std::all_of(next + 200, out.end(), [](auto sample) { return sample == 0; }));
    EXPECT_THAT(finished, ElementsAre(Field(&ClipMixer::Finished::token, 1u),
                                      Field(&ClipMixer::Finished::token, 2u),
                                      Field(&ClipMixer::Finished::token, 3u)));
}

TEST(ClipMixer, StoppedVoiceIsSilentAndNotReportedPendingOneWaits) {
    ClipMixer mixer(kChannels, testing::kFixtureRate);
    mixer.reserveVoices(3);
    mixer.start(0, clipOf(std::vector<std::int16_t>(2000, 500)), 1);
    // Has no samples until publish is called below; the test keeps a non-const pointer so that it
    // can fill the clip while the mixer already holds it.
    auto pending = std::make_shared<ClipSamples>();
    mixer.start(1, pending, 2);
    mixer.start(2, clipOf({}), 3);
    std::vector<ClipMixer::Finished> finished;
    renderFrames(mixer, 100, finished);
    mixer.stop(0);
    // Long enough for voice 0 to have finished its remaining 900 frames had it not been stopped,
    // so a missing token 1 means that stop suppresses the report.
    renderFrames(mixer, 2000, finished);
    EXPECT_THAT(finished, ElementsAre(Field(&ClipMixer::Finished::token, 3u)));

    pending->publish(std::vector<std::int16_t>(200, 900), kChannels);
    // The waiting voice now plays its 100 stereo frames from the beginning, and only then is token
    // 2 added after the earlier token 3.
    const auto out = renderFrames(mixer, 512, finished);
    EXPECT_EQ(std::count(out.begin(), out.end(), 900), 200);
    EXPECT_THAT(finished, ElementsAre(Field(&ClipMixer::Finished::token, 3u),
                                      Field(&ClipMixer::Finished::token, 2u)));
}

}  // namespace
}  // namespace zentavo
