#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/audio_fixture.h"
#include "voice/audio/clip_mixer.h"
#include "voice/audio/sdl_audio.h"

namespace zentavo {
namespace {

using std::chrono_literals::operator""ms;

// While nothing sounds the device is closed, so that a program waiting for the start press
// costs no CPU; the next clip opens it again and fills its very first buffer.
TEST(DeviceSleep, ClosesWhileQuietAndTheNextClipStartsAtOnce) {
    const testing::DiskAudioOutput output;
    const testing::TemporaryFolder folder;
    testing::writeFile(folder.path() / "010.wav", testing::constantWave(1100, 2000));
    testing::writeFile(folder.path() / "011.wav", testing::constantWave(2200, 3000));
    testing::PostedQueue queue;
    std::optional<SdlAudio> audio{std::in_place, queue.poster(),
                                  SdlAudio::Options{.sleepAfter = 100ms}};
    ASSERT_TRUE(audio->hasDevice());
    // Decoded ahead, as a voice folder's clips are once it is chosen.
    audio->prepareFolder(folder.path().string());
    audio->waitUntilDecoded();
    auto slot = audio->createSlot();
    int completions = 0;
    slot->setDoneHandler([&](int) { ++completions; });
    const auto play = [&](const char* name) {
        slot->open(folder.file(name));
        slot->play();
    };

    play("010.wav");
    ASSERT_TRUE(queue.runUntil([&] { return completions == 1; }));
    EXPECT_TRUE(audio->isAwake());
    ASSERT_TRUE(queue.runUntil([&] { return !audio->isAwake(); }));
    play("011.wav");
    EXPECT_TRUE(audio->isAwake());
    ASSERT_TRUE(queue.runUntil([&] { return completions == 2; }));
    slot.reset();
    audio.reset();

    // SDL's disk driver starts its file afresh when the device opens again. The limiter delays
    // by its look-ahead; SDL may write one buffer of silence before the device starts.
    const auto segments = testing::segmentsOf(output.renderedLeft());
    ASSERT_THAT(testing::levelsOf(segments), ::testing::ElementsAre(2200));
    EXPECT_LE(segments[0].firstFrame, static_cast<std::size_t>(SdlAudio::Options{}.bufferFrames +
                                                               PeakLimiter::kLookAheadFrames));
    EXPECT_EQ(segments[0].frames, 3000u);
}

}  // namespace
}  // namespace zentavo
