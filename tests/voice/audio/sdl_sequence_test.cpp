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

#include "settings/settings.h"
#include "support/audio_fixture.h"
#include "support/counting_slot.h"
#include "voice/audio/sdl_audio.h"
#include "voice/clip_names.h"
#include "voice/sequence_player.h"
#include "voice/single_clip.h"

namespace zentavo {
namespace {

using std::chrono_literals::operator""ms;
using ::testing::ElementsAreArray;

constexpr int kClipFrames = 1500;

std::int16_t levelOf(int clip) { return static_cast<std::int16_t>(1000 + 137 * clip); }

// The lap announcements' player on the back end's slots, rendered by SDL's disk driver.
class SequenceOnDiskTest : public ::testing::Test {
  protected:
    SequenceOnDiskTest() {
        settings.waveDir = voices.path().string();
        SequencePlayer::Slots pointers{};
        for (std::size_t index = 0; index < slots.size(); ++index) {
            slots[index] = std::make_unique<testing::CountingSlot>(audio->createSlot());
            pointers[index] = slots[index].get();
        }
        player.emplace(pointers, settings);
    }

    void writeClip(const std::string& fileName, std::int16_t level) const {
        testing::writeFile(voices.path() / fileName, testing::constantWave(level, kClipFrames));
    }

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
    player->playSequence(sequence, kSequenceSlots - 1);
    ASSERT_TRUE(queue.runUntil([&] { return slots.back()->completions == 1; }));
    queue.runFor(50ms);

    EXPECT_THAT(renderedLevels(), ElementsAreArray(expected));
}

// Clips of all lengths, so that their ends fall anywhere in the device's buffers: each starts
// at the sample after the last one of the clip before.
TEST_F(SequenceOnDiskTest, ClipsJoinWithoutASingleFrameOfSilence) {
    ClipSequence sequence;
    std::vector<std::size_t> frames;
    for (int entry = 0; entry < 12; ++entry) {
        sequence.push_back(clipName(entry));
        frames.push_back(1500 + 173 * static_cast<std::size_t>(entry));
        testing::writeFile(voices.path() / (clipName(entry).substr(1) + ".wav"),
                           testing::constantWave(levelOf(entry), static_cast<int>(frames.back())));
    }

    player->closeAll();
    player->playSequence(sequence, 11);
    ASSERT_TRUE(queue.runUntil([&] { return slots[11]->completions == 1; }));
    for (int entry = 0; entry < 12; ++entry) {
        EXPECT_EQ(slots[static_cast<std::size_t>(entry)]->completions, 1) << "slot " << entry;
    }
    player.reset();
    for (auto& slot : slots) {
        slot.reset();
    }
    audio.reset();

    const auto segments = testing::segmentsOf(output.renderedLeft());
    ASSERT_EQ(segments.size(), 12u);
    for (std::size_t entry = 0; entry < segments.size(); ++entry) {
        EXPECT_EQ(segments[entry].level, levelOf(static_cast<int>(entry)));
        EXPECT_EQ(segments[entry].frames, frames[entry]);
        if (entry > 0) {
            EXPECT_EQ(segments[entry].firstFrame, segments[entry - 1].endFrame())
                << "silence before clip " << entry;
        }
    }
}

// A new lap's announcement cuts the old one in the middle of a clip: nothing of the old one
// sounds after the new one has begun, and the new one joins without gaps too.
TEST_F(SequenceOnDiskTest, NewAnnouncementCutsTheOldOneWhereverItIs) {
    // The clip that is cut lasts a second, so that the cut falls inside it however late a
    // loaded machine hands the first clip's end over.
    constexpr int kLongClipFrames = 44100;
    for (int entry = 0; entry < 7; ++entry) {
        testing::writeFile(
            voices.path() / (clipName(entry).substr(1) + ".wav"),
            testing::constantWave(levelOf(entry), entry == 1 ? kLongClipFrames : kClipFrames));
    }
    player->closeAll();
    player->playSequence({clipName(0), clipName(1), clipName(2), clipName(3)}, 3);
    ASSERT_TRUE(queue.runUntil([&] { return slots[0]->completions == 1; }));
    queue.runFor(10ms);  // into the second clip
    player->closeAll();
    player->playSequence({clipName(4), clipName(5), clipName(6)}, 2);
    ASSERT_TRUE(queue.runUntil([&] { return slots[2]->completions == 1; }));
    queue.runFor(50ms);

    EXPECT_EQ(slots[3]->completions, 0);
    player.reset();
    for (auto& slot : slots) {
        slot.reset();
    }
    audio.reset();
    const auto segments = testing::segmentsOf(output.renderedLeft());
    EXPECT_THAT(testing::levelsOf(segments),
                ::testing::ElementsAre(levelOf(0), levelOf(1), levelOf(4), levelOf(5), levelOf(6)));
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_LT(segments[1].frames, static_cast<std::size_t>(kLongClipFrames));
    EXPECT_EQ(segments[3].firstFrame, segments[2].endFrame());
    EXPECT_EQ(segments[4].firstFrame, segments[3].endFrame());
}

TEST_F(SequenceOnDiskTest, ClipOfNoSamplesIsPassedOver) {
    writeClip("000.wav", levelOf(0));
    testing::writeFile(voices.path() / "001.wav", testing::constantWave(levelOf(1), 0));
    writeClip("002.wav", levelOf(2));

    player->closeAll();
    player->playSequence({clipName(0), clipName(1), clipName(2)}, 2);
    ASSERT_TRUE(queue.runUntil([&] { return slots[2]->completions == 1; }));

    EXPECT_THAT(renderedLevels(), ::testing::ElementsAre(levelOf(0), levelOf(2)));
}

// A clip that is refused before decoding is passed over for its alternate, or ends the
// announcement, like any clip that does not open.
TEST_F(SequenceOnDiskTest, RefusedClipGivesWayToItsAlternateOrEndsTheChain) {
    const testing::WaveFormat oneHertz{.channels = 1, .sampleRate = 1, .bitsPerSample = 8};
    testing::writeFile(voices.path() / "000.wav",
                       testing::waveHeader(oneHertz, 1000) + std::string(1000, '\x90'));
    writeClip("000-1.wav", levelOf(0));
    writeClip("001.wav", levelOf(1));
    testing::writeFile(voices.path() / "002.wav",
                       testing::waveHeader({.channels = 9}, 1800) + std::string(1800, '\x10'));
    writeClip("003.wav", levelOf(3));

    player->closeAll();
    player->playSequence({clipName(0), clipName(1), clipName(2), clipName(3)}, 3);
    ASSERT_TRUE(queue.runUntil([&] { return slots[1]->completions == 1; }));
    queue.runFor(200ms);

    EXPECT_EQ(slots[3]->completions, 0);
    EXPECT_THAT(renderedLevels(), ::testing::ElementsAre(levelOf(0), levelOf(1)));
}

TEST_F(SequenceOnDiskTest, FinishCallSoundsTogetherWithTheAnnouncement) {
    writeClip("000.wav", levelOf(0));
    writeClip("078.wav", levelOf(1));
    auto single = audio->createSlot();

    player->closeAll();
    player->playSequence({clipName(0)}, 0);
    playSingleClip(*single, settings.waveDir, clipName(78));
    ASSERT_TRUE(queue.runUntil([&] { return slots.front()->completions == 1; }));
    single.reset();

    const auto levels = renderedLevels();
    EXPECT_NE(std::find(levels.begin(), levels.end(), levelOf(0) + levelOf(1)), levels.end());
}

// Each clip is normalised just under full scale, so a sample at full scale is a clipped one.
TEST_F(SequenceOnDiskTest, FullLevelFinishCallOverTheAnnouncementNeverClips) {
    const auto announcement = testing::sineSamples(32000.0, 440.0, 44100);
    testing::writeFile(voices.path() / "000.wav", testing::stereoWave(announcement));
    testing::writeFile(voices.path() / "078.wav",
                       testing::stereoWave(testing::sineSamples(32000.0, 587.0, 22050)));
    auto single = audio->createSlot();

    player->closeAll();
    player->playSequence({clipName(0)}, 0);
    // The announcement sounds alone for a while, however late a loaded machine runs the device.
    ASSERT_TRUE(queue.runUntil([&] {
        const auto sofar = output.renderedLeft();
        const auto first = std::find_if(sofar.begin(), sofar.end(), [](auto s) { return s != 0; });
        return sofar.end() - first >= 4000;
    }));
    playSingleClip(*single, settings.waveDir, clipName(78));
    ASSERT_TRUE(queue.runUntil([&] { return slots.front()->completions == 1; }));
    single.reset();
    player.reset();
    for (auto& slot : slots) {
        slot.reset();
    }
    audio.reset();

    const auto rendered = output.renderedLeft();
    EXPECT_EQ(std::count_if(rendered.begin(), rendered.end(),
                            [](auto sample) { return sample == 32767 || sample == -32768; }),
              0);
    EXPECT_GT(*std::max_element(rendered.begin(), rendered.end()), 32000 * 1.5 * 0.6);
    // Until the finish call comes in, the announcement sounds exactly as recorded.
    const auto start =
        std::find_if(rendered.begin(), rendered.end(), [](auto s) { return s != 0; });
    ASSERT_GE(rendered.end() - start, 2000);
    for (std::size_t frame = 0; frame < 2000; ++frame) {
        ASSERT_EQ(start[static_cast<std::ptrdiff_t>(frame)], announcement[2 * (frame + 1)]);
    }
}

}  // namespace
}  // namespace zentavo
