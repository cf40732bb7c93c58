/*
 * Plays real WAV files through the SDL back end and checks the sample levels that come out. A test
 * writes clips of constant level, starts the player and runs the posted queue until the awaited
 * slot has counted a completion. renderedLevels then closes everything and reads the output back.
 * Since every clip in a test has a level of its own, the list of levels tells which clips sounded
 * and in what order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/counting_slot.h"
#include "settings/settings.h"
#include "voice/clip_names.h"
#include "voice/sdl_audio.h"
#include "voice/sequence_player.h"
#include "voice/single_clip.h"

namespace zentavo {
namespace {

using std::chrono_literals::operator""ms;
using ::testing::ElementsAreArray;

constexpr int kClipFrames = 1500;

// Distinct for each clip and well within 16 bits: clip 0 gives 1000, clip 1 gives 1137 and clip 25
// gives 4425.
std::int16_t levelOf(int clip) { return static_cast<std::int16_t>(1000 + 137 * clip); }

// The lap announcements' player on the back end's slots, rendered by SDL's disk driver.
class SequenceOnDiskTest : public ::testing::Test {
  protected:
    SequenceOnDiskTest() {
        settings.waveDir = voices.path().string();
        SequencePlayer::Slots pointers{};
        for (std::size_t index = 0; index < slots.size(); ++index) {
            // The wrapper counts completions for the tests to wait on. The fixture owns the slots;
            // the player gets bare pointers.
            slots[index] = std::make_unique<testing::CountingSlot>(audio->createSlot());
            pointers[index] = slots[index].get();
        }
        player.emplace(pointers, settings);
    }

    void writeClip(const std::string& fileName, std::int16_t level) const {
        testing::writeFile(voices.path() / fileName, testing::constantWave(level, kClipFrames));
    }

    // Ends playback for good, so it comes last in a test. The player goes before the slots it
    // points to, the slots before the audio that made them, and the audio before its output is
    // read.
    std::vector<std::int16_t> renderedLevels() {
        player.reset();
        for (auto& slot : slots) {
            slot.reset();
        }
        audio.reset();
        return testing::levelsOf(testing::segmentsOf(output.renderedLeft()));
    }

    testing::DiskAudioOutput output;
    testing::TemporaryFolder voices;
    testing::PostedQueue queue;
    Settings settings;
    std::optional<SdlAudio> audio{std::in_place, queue.poster()};
    // Declared between audio and player, so a test that stops early also destroys them in that
    // order.
    std::array<std::unique_ptr<testing::CountingSlot>, kSequenceSlots> slots;
    std::optional<SequencePlayer> player;
};

TEST_F(SequenceOnDiskTest, TwentySixClipsPlayInTurnAlternateNamesIncluded) {
    ClipSequence sequence;
    std::vector<std::int16_t> expected;
    for (int entry = 0; entry < kSequenceSlots; ++entry) {
        sequence.push_back(clipName(entry));
        expected.push_back(levelOf(entry));
        // Entry 7 exists only under its third alternate name.
        writeClip(entry == 7 ? "007-3.wav" : clipName(entry).substr(1) + ".wav", levelOf(entry));
    }

    player->closeAll();
    // The second argument is the index of the last entry, not a count: 25 for these 26 clips.
    player->playSequence(sequence, kSequenceSlots - 1);
    ASSERT_TRUE(queue.runUntil([&] { return slots.back()->completions == 1; }));
    // Leaves time for anything that would wrongly sound after the last clip; the exact comparison
    // below would then fail.
    queue.runFor(50ms);

    EXPECT_THAT(renderedLevels(), ElementsAreArray(expected));
}

TEST_F(SequenceOnDiskTest, ClipOfNoSamplesIsPassedOver) {
    writeClip("000.wav", levelOf(0));
    // The file exists and has a header but no frames, so it is an empty clip and not a missing
    // one.
    testing::writeFile(voices.path() / "001.wav", testing::constantWave(levelOf(1), 0));
    writeClip("002.wav", levelOf(2));

    player->closeAll();
    player->playSequence({clipName(0), clipName(1), clipName(2)}, 2);
    ASSERT_TRUE(queue.runUntil([&] { return slots[2]->completions == 1; }));

    EXPECT_THAT(renderedLevels(), ::testing::ElementsAre(levelOf(0), levelOf(2)));
}

TEST_F(SequenceOnDiskTest, FinishCallSoundsTogetherWithTheAnnouncement) {
    writeClip("000.wav", levelOf(0));
    writeClip("078.wav", levelOf(1));
    auto single = audio->createSlot();

    player->closeAll();
    player->playSequence({clipName(0)}, 0);
    playSingleClip(*single, settings.waveDir, clipName(78));
    ASSERT_TRUE(queue.runUntil([&] { return slots.front()->completions == 1; }));
    // This slot also comes from audio, so it has to go before renderedLevels closes that.
    single.reset();

    const auto levels = renderedLevels();
    // Where both clips sound at once their samples add up to 1000 + 1137 = 2137, a level neither
    // has alone. It is searched for because stretches of a single clip may lie around the overlap.
    EXPECT_NE(std::find(levels.begin(), levels.end(), levelOf(0) + levelOf(1)), levels.end());
}

}  // namespace
}  // namespace zentavo
