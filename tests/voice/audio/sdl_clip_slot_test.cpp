/*
 * Plays real files through the SDL engine into a disk output and checks two things: what was heard
 * and which completions were delivered. Clips hold one constant level each, so the rendered output
 * can be read back as a list of levels that tells which clip sounded and for how long. The engine
 * posts completions to a queue that the test thread runs, so nothing is delivered while a test
 * merely sleeps. Tests look at chain->completed first and call render() last, because render()
 * destroys the chain and the engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chain.h"
#include "support/audio_fixture.h"
#include "voice/audio/sdl_audio.h"

namespace zentavo {
namespace {

using std::chrono_literals::operator""ms;
using testing::ClipChain;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int kClipFrames = 2000;  // 45 ms, not a whole number of buffers

// No level is the sum of two others, so clips heard together never pass for a third.
std::int16_t levelOf(int clip) { return static_cast<std::int16_t>(1000 + 137 * clip); }

// Real playback under SDL's disk driver; the test thread is the user-interface thread.
class DiskAudioTest : public ::testing::Test {
  protected:
    // Writing to a name already in use replaces that clip, which the test of changed files relies
    // on.
    std::string writeClip(const std::string& name, std::int16_t level,
                          int frames = kClipFrames) const {
        auto path = clips.file(name);
        testing::writeFile(path, testing::constantWave(level, frames));
        return path;
    }

    // firstLevel shifts both names and levels, so a second batch neither overwrites the first nor
    // sounds like it: writeClips(3, 10) writes clip10.wav to clip12.wav at levels 2370, 2507 and
    // 2644.
    std::vector<std::string> writeClips(int count, int firstLevel = 0) const {
        std::vector<std::string> paths;
        paths.reserve(static_cast<std::size_t>(count));
        for (int clip = 0; clip < count; ++clip) {
            paths.push_back(writeClip("clip" + std::to_string(firstLevel + clip) + ".wav",
                                      levelOf(firstLevel + clip)));
        }
        return paths;
    }

    // Ends playback and returns the rendered output as runs of levels.
    std::vector<testing::Segment> render() {
        // The slots go before the engine that created them, and the engine goes before the output
        // is read, so that nothing more is being written. References to the chain's slots are
        // dangling from here on.
        chain.reset();
        audio.reset();
        return testing::segmentsOf(output.renderedLeft());
    }

    testing::DiskAudioOutput output;  // first: SDL reads the driver when the engine opens
    testing::TemporaryFolder clips;
    // Declared before the engine, which takes its poster, and so destroyed after it; the chain
    // comes last because it needs the engine to create its slots.
    testing::PostedQueue queue;
    std::optional<SdlAudio> audio{std::in_place, queue.poster()};
    std::optional<ClipChain> chain{std::in_place, *audio, 26};
};

TEST_F(DiskAudioTest, ChainedClipsPlayInOrderEachInFull) {
    ASSERT_TRUE(audio->hasDevice());
    const auto files = writeClips(12);

    EXPECT_THAT(chain->play(files), ::testing::Each(ClipStatus::Open));
    // The twelfth completion makes the chain play slot 12, which was never opened. The extra 100
    // ms gives any surplus completion time to show up.
    ASSERT_TRUE(queue.runUntil([&] { return chain->completed.size() == files.size(); }));
    queue.runFor(100ms);

    EXPECT_THAT(chain->completed, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    const auto segments = render();
    std::vector<std::int16_t> expected;
    expected.reserve(12);
    for (int clip = 0; clip < 12; ++clip) {
        expected.push_back(levelOf(clip));
    }
    EXPECT_THAT(testing::levelsOf(segments), ElementsAreArray(expected));
    // An exact frame count shows that no clip loses its tail when the next one is started from its
    // completion.
    for (const auto& segment : segments) {
        EXPECT_EQ(segment.frames, static_cast<std::size_t>(kClipFrames));
    }
}

// The chain advances only on completions. Slot 1 has no clip to finish, so slot 2 is never started
// although its own file opened; the 300 ms would be ample for its 45 ms clip to be heard.
TEST_F(DiskAudioTest, MissingClipEndsTheAnnouncementInSilence) {
    auto files = writeClips(3);
    files[1] = clips.file("absent.wav");

    EXPECT_THAT(chain->play(files),
                ElementsAre(ClipStatus::Open, ClipStatus::Missing, ClipStatus::Open));
    ASSERT_TRUE(queue.runUntil([&] { return !chain->completed.empty(); }));
    queue.runFor(300ms);

    EXPECT_THAT(chain->completed, ElementsAre(0));
    EXPECT_THAT(testing::levelsOf(render()), ElementsAre(levelOf(0)));
}

TEST_F(DiskAudioTest, NewAnnouncementLeavesNothingOfTheOldOne) {
    const auto first = writeClips(4, 0);
    const auto second = writeClips(3, 10);

    chain->play(first);
    ASSERT_TRUE(queue.runUntil([&] { return chain->completed.size() == 1; }));
    queue.runFor(20ms);  // into the old announcement's second clip
    // Closes slot 3 too, which play() would not do because the new announcement has only three
    // clips. Left open, the old fourth clip would be started by the completion of slot 2.
    chain->closeAll();
    // Both announcements use slots from 0 up, so old indices left here would be counted as
    // completions of the new one.
    chain->completed.clear();
    chain->play(second);
    ASSERT_TRUE(queue.runUntil([&] { return chain->completed.size() == second.size(); }));
    queue.runFor(200ms);

    EXPECT_THAT(chain->completed, ElementsAre(0, 1, 2));
    const auto levels = testing::levelsOf(render());
    const auto switchPoint = std::find(levels.begin(), levels.end(), levelOf(10));
    ASSERT_NE(switchPoint, levels.end());
    // Only the levels are compared for the old part, since its second clip was cut off partway.
    EXPECT_THAT(std::vector(levels.begin(), switchPoint), ElementsAre(levelOf(0), levelOf(1)));
    EXPECT_THAT(std::vector(switchPoint, levels.end()),
                ElementsAre(levelOf(10), levelOf(11), levelOf(12)));
}

TEST_F(DiskAudioTest, AlternateFileOpensOnTheSameSlotAndPlays) {
    const auto alternate = writeClip("075-1.wav", levelOf(3));
    ClipSlot& slot = *chain->slots[0];

    // This file was never written. The failed open must not keep the slot from taking the next
    // file, even without a close in between.
    slot.open(clips.file("075.wav"));
    EXPECT_NE(slot.status(), ClipStatus::Open);
    slot.open(alternate);
    EXPECT_EQ(slot.status(), ClipStatus::Open);
    slot.rewind();
    slot.play();
    ASSERT_TRUE(queue.runUntil([&] { return !chain->completed.empty(); }));

    EXPECT_THAT(testing::levelsOf(render()), ElementsAre(levelOf(3)));
}

// Recorders that stream leave 0xFFFFFFFF as the data size; some editors write a few bytes too
// many, or the file was cut mid-frame. Each plays the whole frames that the file holds.
TEST_F(DiskAudioTest, OverstatedDataSizePlaysWhatTheFileHolds) {
    struct Overstated {
        const char* name;
        // The size written in the header, whereas heldBytes is how much sample data really follows
        // it.
        std::uint32_t declaredBytes;
        std::size_t heldBytes;
    };
    constexpr std::size_t kHeld = std::size_t{4} * 1200;  // 1200 stereo frames
    const Overstated cases[] = {
        {"streaming writer", 0xffffffff, kHeld},
        {"a few bytes too many", kHeld + 6, kHeld},
        {"cut inside a frame", 4 * 2000, kHeld + 3},
    };
    std::vector<std::int16_t> expected;
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& overstated = cases[index];
        SCOPED_TRACE(overstated.name);
        const std::int16_t level = levelOf(static_cast<int>(index));
        std::string bytes = testing::constantWave(level, 1200).substr(0, 44);
        // Bytes 40 to 43 of the 44-byte header hold the data size; only these are replaced, so the
        // rest still describes a normal clip.
        bytes.replace(40, 4, testing::waveHeader({}, overstated.declaredBytes).substr(40, 4));
        // Taken from a clip one frame longer so that the cut case has bytes to draw on: 4803 bytes
        // are 1200 whole frames of 4 bytes and 3 bytes of the next, which must not be played.
        bytes += testing::constantWave(level, 1201).substr(44, overstated.heldBytes);
        const auto path = clips.file(std::string(overstated.name) + ".wav");
        testing::writeFile(path, bytes);
        ClipSlot& slot = *chain->slots[index];
        slot.open(path);
        EXPECT_EQ(slot.status(), ClipStatus::Open);
        expected.push_back(level);
    }
    // Only slot 0 is started here; the chain's completions rewind and play the other two.
    chain->slots[0]->play();
    ASSERT_TRUE(queue.runUntil([&] { return chain->completed.size() == std::size(cases); }));

    const auto segments = render();
    EXPECT_THAT(testing::levelsOf(segments), ElementsAreArray(expected));
    for (const auto& segment : segments) {
        EXPECT_EQ(segment.frames, 1200u);
    }
}

// What happens to a playback that has reached its end while its completion is still queued.
struct EndingCase {
    const char* name;
    // Made after the mixer has finished the clip but before the queue runs, so the completion of
    // the first playback is still undelivered.
    std::vector<testing::SlotCall> callsAfterTheEnd;
    std::size_t completions;
};

// Playing again expects one completion, not two: the queued one belongs to a playback that has
// been replaced, and only the new playback may report. The chain answers a completion by playing
// slot 1, which is never opened here, so the count is that of slot 0 alone.
TEST_F(DiskAudioTest, CompletionOnlyForAPlaybackThatWasNeitherClosedNorReplaced) {
    using testing::SlotCall;
    const EndingCase cases[] = {
        {"left alone", {}, 1},
        {"closed", {SlotCall::Close}, 0},
        {"opened again", {SlotCall::Open}, 0},
        {"opened and played again", {SlotCall::Open, SlotCall::Play}, 1},
        {"rewound", {SlotCall::Rewind}, 0},
        {"played again without a rewind", {SlotCall::Play}, 1},
    };
    const auto file = writeClip("short.wav", levelOf(0), 200);
    for (const auto& ending : cases) {
        SCOPED_TRACE(ending.name);
        ClipSlot& slot = *chain->slots[0];
        slot.open(file);
        slot.play();
        std::this_thread::sleep_for(100ms);  // the mixer finishes; nothing is delivered yet
        for (const testing::SlotCall call : ending.callsAfterTheEnd) {
            testing::apply(slot, call, file);
        }
        // Long enough for a replayed clip of 200 frames, about 5 ms, to finish and report as well.
        queue.runFor(150ms);
        EXPECT_EQ(chain->completed.size(), ending.completions);
        chain->completed.clear();
    }
}

TEST_F(DiskAudioTest, ClosingDuringPlaybackSilencesTheClipWithoutCompletion) {
    const auto file = writeClip("long.wav", levelOf(0), 44100);
    ClipSlot& slot = *chain->slots[0];
    slot.open(file);
    slot.play();
    // Closed once the clip is sounding, however long a slowed build takes to wake the device.
    ASSERT_TRUE(queue.runUntil([&] {
        const std::vector<std::int16_t> rendered = output.renderedLeft();
        return std::any_of(rendered.begin(), rendered.end(), [](std::int16_t s) { return s != 0; });
    }));
    slot.close();
    queue.runFor(200ms);

    EXPECT_THAT(chain->completed, IsEmpty());
    const auto segments = render();
    ASSERT_EQ(segments.size(), 1u);
    // The clip lasts a full second, so a shorter run shows that close cut it off rather than let
    // it play out.
    EXPECT_LT(segments[0].frames, 44100u);
}

// The test thread only sleeps until the slot is gone, so the completion can be delivered no
// earlier than runFor, when there is no slot left to report to.
TEST_F(DiskAudioTest, SlotDestroyedWithItsCompletionQueuedIsLeftAlone) {
    const auto file = writeClip("short.wav", levelOf(0), 200);
    auto slot = audio->createSlot();
    int completions = 0;
    slot->setDoneHandler([&](int) { ++completions; });
    slot->open(file);
    slot->play();
    std::this_thread::sleep_for(100ms);

    slot.reset();
    queue.runFor(100ms);

    EXPECT_EQ(completions, 0);
}

TEST_F(DiskAudioTest, DoneHandlerMayDestroyItsOwnSlot) {
    const auto file = writeClip("short.wav", levelOf(0), 200);
    auto slot = audio->createSlot();
    bool done = false;
    slot->setDoneHandler([&](int notifyCode) {
        EXPECT_EQ(notifyCode, kClipFinished);
        // The handler goes on using its captures after this, so whoever calls it must keep the
        // callable alive until it returns, even though the slot that it was set on is gone.
        slot.reset();
        done = true;
    });
    slot->open(file);
    slot->play();

    EXPECT_TRUE(queue.runUntil([&] { return done; }));
}

TEST_F(DiskAudioTest, ChangedFileIsDecodedAfresh) {
    const auto file = writeClip("075.wav", levelOf(0));
    ClipSlot& slot = *chain->slots[0];
    const auto playOnce = [&] {
        // Cleared on each run so that the wait below is for this playback and not satisfied by the
        // one before.
        chain->completed.clear();
        slot.open(file);
        slot.play();
        ASSERT_TRUE(queue.runUntil([&] { return chain->completed.size() == 1; }));
    };

    playOnce();
    writeClip("075.wav", levelOf(1), kClipFrames + 100);  // another size
    playOnce();
    // The same size: only the modification time tells.
    const auto written = std::filesystem::last_write_time(file);
    writeClip("075.wav", levelOf(2), kClipFrames + 100);
    // Set a second ahead explicitly, because two writes in quick succession could otherwise carry
    // the same time on a file system with coarse timestamps.
    std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
    playOnce();
    playOnce();  // unchanged: from the cache

    EXPECT_THAT(testing::levelsOf(render()),
                ElementsAre(levelOf(0), levelOf(1), levelOf(2), levelOf(2)));
}

// With the chain's 26 slots, 66 exist at once. All 40 are started before the queue runs, so none
// can count on another's completion having been handled first.
TEST_F(DiskAudioTest, MoreSlotsThanTheFirstChannelsAllPlay) {
    const auto file = writeClip("short.wav", levelOf(0), 200);
    std::vector<std::unique_ptr<ClipSlot>> slots;
    int completions = 0;
    for (int index = 0; index < 40; ++index) {
        slots.push_back(audio->createSlot());
        slots.back()->setDoneHandler([&](int) { ++completions; });
        slots.back()->open(file);
    }
    for (const auto& slot : slots) {
        slot->play();
    }

    EXPECT_TRUE(queue.runUntil([&] { return completions == 40; }));
}

TEST_F(DiskAudioTest, SingleClipCutsOffThePreviousOne) {
    const auto first = writeClip("long.wav", levelOf(0), 44100);
    const auto second = writeClip("short.wav", levelOf(1));
    // The last of the 26 slots, so its completion starts no other clip and the output holds just
    // these two.
    ClipSlot& slot = *chain->slots[25];
    const auto playSingle = [&](const std::string& file) {
        slot.close();
        slot.open(file);
        slot.play();
    };

    playSingle(first);
    queue.runFor(50ms);
    playSingle(second);
    // One completion is expected although two clips were played: closing the slot 50 ms into the
    // one-second clip means that the first never reports.
    ASSERT_TRUE(queue.runUntil([&] { return chain->completed.size() == 1; }));

    const auto segments = render();
    EXPECT_THAT(testing::levelsOf(segments), ElementsAre(levelOf(0), levelOf(1)));
    EXPECT_EQ(segments.back().frames, static_cast<std::size_t>(kClipFrames));
}

}  // namespace
}  // namespace zentavo
