/*
 * Checks the order of calls that playing one clip, or a sequence of clips, makes on its slots.
 * Recording slots stand in for real playback: they write each call to a log, open only the files a
 * test lists, and report a completion when the test calls finish(). For sequences, the slots share
 * one log, so the order across slots can be compared too. Tests usually list files, play, clear
 * the log and then finish slots by hand to watch the chain move on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "support/recording_clip_slot.h"
#include "voice/sequence_player.h"
#include "voice/single_clip.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::RecordingClipSlot;

TEST(SingleClip, ClosesOpensAndPlays) {
    RecordingClipSlot slot;
    playSingleClip(slot, "/w", "\\105");
    EXPECT_THAT(slot.log, ElementsAre("close", "open /w/105.wav", "play"));
}

// Without the close, the log must begin with the open itself; ElementsAre compares the whole log,
// so an extra call would fail too.
TEST(SingleClip, GreetingLeavesOutTheClose) {
    RecordingClipSlot slot;
    playSingleClip(slot, "/w", "\\090", CloseFirst::No);
    EXPECT_THAT(slot.log, ElementsAre("open /w/090.wav", "play"));
}

TEST(SingleClip, CutsOffThePreviousClip) {
    RecordingClipSlot slot;
    slot.existingFiles = {"/w/107.wav", "/w/106.wav"};
    playSingleClip(slot, "/w", "\\107");
    // Drops the calls of the first clip, so that the front of the log belongs to the second one.
    slot.log.clear();
    playSingleClip(slot, "/w", "\\106");
    ASSERT_FALSE(slot.log.empty());
    EXPECT_EQ(slot.log.front(), "close");
    EXPECT_EQ(slot.openFile(), "/w/106.wav");
}

// Gives the path each clip is expected to open under its plain name. substr(1) drops the leading
// backslash, so "\011" under "/w" gives "/w/011.wav"; a clip must therefore not be an empty
// string.
std::vector<std::string> clipFiles(const std::string& dir, const ClipSequence& sequence) {
    std::vector<std::string> files;
    for (const ClipName& clip : sequence) {
        files.push_back(dir + "/" + clip.substr(1) + ".wav");
    }
    return files;
}

// Numbers run up from 10, so entry i is clip 10 + i and each slot can be told by its file: slot 25
// holds "035".
ClipSequence sequenceOf(int count) {
    ClipSequence sequence;
    for (int i = 0; i < count; ++i) {
        sequence.push_back(clipName(10 + i));
    }
    return sequence;
}

// Builds a player over kSequenceSlots recording slots. The player gets raw pointers while the
// fixture owns the slots. Members are destroyed in reverse order of declaration, so the player
// goes first, then the slots, then the log they write to; keep that order when adding members.
class SequencePlayerTest : public ::testing::Test {
  protected:
    SequencePlayerTest() {
        settings.waveDir = "/w";
        SequencePlayer::Slots pointers{};
        for (int i = 0; i < kSequenceSlots; ++i) {
            // The name becomes the prefix of the slot's log entries, as in "slot3:close".
            slots.push_back(std::make_unique<RecordingClipSlot>(&log, "slot" + std::to_string(i)));
            pointers[static_cast<std::size_t>(i)] = slots.back().get();
        }
        player = std::make_unique<SequencePlayer>(pointers, settings);
    }

    // Every slot gets the files, since what a slot can open depends on its own list. Repeated
    // calls add to the list.
    void addFiles(const std::vector<std::string>& files) {
        for (auto& slot : slots) {
            slot->existingFiles.insert(files.begin(), files.end());
        }
    }

    RecordingClipSlot& slot(int index) { return *slots[static_cast<std::size_t>(index)]; }

    // How many opens slot |index| was given.
    std::ptrdiff_t opensOn(int index) const {
        // The colon keeps slot 1 apart from slots 10 to 19, and rfind from position 0 matches only
        // at the start of an entry.
        const std::string start = "slot" + std::to_string(index) + ":open ";
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& entry) { return entry.rfind(start, 0) == 0; });
    }

    Settings settings;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingClipSlot>> slots;
    std::unique_ptr<SequencePlayer> player;
};

TEST_F(SequencePlayerTest, OpensAndRewindsEveryClipThenStartsSlotZero) {
    const ClipSequence sequence = {"\\011", "\\072"};
    addFiles(clipFiles("/w", sequence));
    // The second argument is the index of the last entry to play, not a count: 1 stands for two
    // clips.
    player->playSequence(sequence, 1);
    EXPECT_THAT(log,
                ElementsAre("slot0:close", "slot0:open /w/011.wav", "slot0:rewind", "slot1:close",
                            "slot1:open /w/072.wav", "slot1:rewind", "slot0:play"));
}

TEST_F(SequencePlayerTest, ReadsTheWaveDirectoryAtEachOpen) {
    player->playSequence({"\\011"}, 0);
    // The player was built before this change, so it must look at the fixture's settings again
    // rather than keep the directory it started with.
    settings.waveDir = "/other";
    player->playSequence({"\\011"}, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "slot0:open /other/011.wav"), 1);
}

// The fallback chain, on a back end that cannot play back to back: with twelve clips, each
// completion rewinds and plays the next slot; the completion of slot 11 reaches the closed
// slot 12, which plays nothing and reports nothing.
TEST_F(SequencePlayerTest, TheFallbackChainPlaysEachSlotOnTheCompletionOfTheOneBefore) {
    const ClipSequence sequence = sequenceOf(12);
    addFiles(clipFiles("/w", sequence));
    player->closeAll();
    player->playSequence(sequence, 11);
    for (int i = 0; i < 12; ++i) {
        // Cleared on each turn, so that the log holds only what this one completion caused.
        log.clear();
        slot(i).finish(i % 2 == 0 ? 1 : 4);  // the code is not examined
        // At i = 11 this expects a rewind and a play on slot 12 as well: the player still makes
        // the calls, though nothing is open there.
        EXPECT_THAT(log, ElementsAre("slot" + std::to_string(i + 1) + ":rewind",
                                     "slot" + std::to_string(i + 1) + ":play"));
    }
    EXPECT_EQ(slot(11).openFile(), "/w/021.wav");
    EXPECT_THAT(slot(12).openFile(), IsEmpty());
}

TEST_F(SequencePlayerTest, TheCompletionOfTheLastSlotStartsNothing) {
    const ClipSequence sequence = sequenceOf(26);
    addFiles(clipFiles("/w", sequence));
    player->playSequence(sequence, 25);
    // All 26 slots are filled here, with clips 10 to 35, so slot 25 has no next slot to start.
    EXPECT_EQ(slot(25).openFile(), "/w/035.wav");
    log.clear();
    slot(25).finish();
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(SequencePlayerTest, IgnoresEntriesPastTheListOrTheSlots) {
    const ClipSequence sequence = sequenceOf(30);
    addFiles(clipFiles("/w", sequence));
    // Thirty clips are offered up to index 29, but slots end at 25, so clips 36 to 39 are dropped.
    player->playSequence(sequence, 29);
    EXPECT_EQ(slot(25).openFile(), "/w/035.wav");
    log.clear();
    // Here the index runs past the list instead: only entry 0 exists, and slot 1 must not even be
    // closed.
    player->playSequence({"\\011"}, 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "slot1:close"), 0);
    log.clear();
    player->playSequence({}, 0);
    // Both indices lie just outside the slots, 0 to 25, and must be ignored without a single call.
    player->chainOnCompletion(-1);
    player->chainOnCompletion(26);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(SequencePlayerTest, CloseAllCutsOffTheAnnouncement) {
    const ClipSequence sequence = sequenceOf(8);
    addFiles(clipFiles("/w", sequence));
    player->playSequence(sequence, 7);
    // Moves the chain on to slot 1, so that closeAll comes in the middle of an announcement.
    slot(0).finish();
    log.clear();
    player->closeAll();
    std::vector<std::string> closes;
    for (int i = 0; i < kSequenceSlots; ++i) {
        closes.push_back("slot" + std::to_string(i) + ":close");
        EXPECT_THAT(slot(i).openFile(), IsEmpty()) << "slot " << i;
    }
    // The whole log must be one close for each slot in ascending order, unused slots included.
    EXPECT_THAT(log, ElementsAreArray(closes));
}

TEST_F(SequencePlayerTest, TriesTheAlternateNamesOneByOneUntilOneOpens) {
    addFiles({"/w/075-3.wav", "/w/072.wav"});
    player->playSequence({"\\075", "\\072"}, 1);
    // Five entries are one close, the plain name and alternates 1 to 3; the next entry, the
    // rewind, shows that the search stopped at the first name that opened.
    const std::vector<std::string> slot0(log.begin(), log.begin() + 5);
    EXPECT_THAT(slot0,
                ElementsAre("slot0:close", "slot0:open /w/075.wav", "slot0:open /w/075-1.wav",
                            "slot0:open /w/075-2.wav", "slot0:open /w/075-3.wav"));
    EXPECT_EQ(log[5], "slot0:rewind");
    EXPECT_EQ(slot(0).openFile(), "/w/075-3.wav");
    EXPECT_EQ(slot(1).openFile(), "/w/072.wav");
    EXPECT_EQ(opensOn(1), 1);
}

// A clip found under no name leaves its slot closed: the chain stops there.
TEST_F(SequencePlayerTest, AClipFoundUnderNoNameEndsTheChainAtItsSlot) {
    addFiles({"/w/011.wav", "/w/072.wav"});
    player->playSequence({"\\011", "\\075", "\\072"}, 2);
    // Eight opens are the plain name and alternates 1 to 7. Slot 2 is still prepared afterwards,
    // although the chain cannot reach it.
    EXPECT_EQ(opensOn(1), 8);
    EXPECT_EQ(std::count(log.begin(), log.end(), "slot1:open /w/075-7.wav"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "slot1:open /w/075-8.wav"), 0);
    EXPECT_THAT(slot(1).openFile(), IsEmpty());
    EXPECT_EQ(slot(2).openFile(), "/w/072.wav");
}

// The announcement sounds until the last clip of its chain has played to its end: the slot
// before the first clip that did not open, the last slot, or none when slot 0 did not open.
TEST_F(SequencePlayerTest, TellsWhenTheAnnouncementHasPlayedToItsEnd) {
    const struct {
        std::vector<std::string> files;
        int endsWith;  // -1: never sounds
    } cases[] = {
        {{"/w/011.wav", "/w/075.wav", "/w/072.wav"}, 2},
        {{"/w/011.wav", "/w/072.wav"}, 0},
        {{"/w/075.wav", "/w/072.wav"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endsWith);
        for (auto& each : slots) {
            // Replaces the list rather than adding to it, since the slots are reused and files of
            // the case before would otherwise still open.
            each->existingFiles = {c.files.begin(), c.files.end()};
        }
        int finished = 0;
        // The counter lives for one pass only, so each pass sets a handler that refers to its own
        // counter.
        player->setFinishedHandler([&finished] { ++finished; });
        player->playSequence({"\\011", "\\075", "\\072"}, 2);
        EXPECT_EQ(player->sounding(), c.endsWith >= 0);
        for (int i = 0; i <= 2; ++i) {
            slot(i).finish();
            // The end is told once and not again. With endsWith 0 the count is 1 after slot 0 and
            // stays 1 when slots 1 and 2 finish; with -1 it stays 0 throughout.
            EXPECT_EQ(finished, c.endsWith >= 0 && i >= c.endsWith ? 1 : 0);
        }
        EXPECT_FALSE(player->sounding());
    }
}

TEST_F(SequencePlayerTest, AnAnnouncementCutOffNeverTellsItsEnd) {
    addFiles(clipFiles("/w", sequenceOf(2)));
    int finished = 0;
    player->setFinishedHandler([&finished] { ++finished; });
    player->playSequence(sequenceOf(2), 1);
    player->closeAll();
    EXPECT_FALSE(player->sounding());
    // Slot 1 held the last clip, so its completion would have told the end had closeAll not come
    // before it.
    slot(1).finish();
    EXPECT_EQ(finished, 0);
}

// On a back end that plays back to back, every prepared slot is arranged to follow the one
// before before slot 0 starts, and the completions start nothing more; a slot whose clip did
// not open is not arranged, so the completion before it ends the chain there as usual.
TEST_F(SequencePlayerTest, ArrangesEachSlotAfterThePreviousOneWhereTheBackEndCan) {
    for (auto& each : slots) {
        each->chains = true;
    }
    // Clip 075 is left out under every name, so slot 2 stays closed between two slots that open.
    addFiles({"/w/011.wav", "/w/012.wav", "/w/072.wav"});
    player->closeAll();
    log.clear();
    player->playSequence({"\\011", "\\012", "\\075", "\\072"}, 3);
    const auto firstPlay = std::find(log.begin(), log.end(), "slot0:play");
    ASSERT_NE(firstPlay, log.end());
    // The arrangement is asked for on slots 2 and 3 too; the closed slot 2 shows only later, when
    // the completion of slot 1 has to take the fallback path.
    EXPECT_THAT(std::vector(firstPlay - 3, firstPlay + 1),
                ElementsAre("slot1:playAfter slot0", "slot2:playAfter slot1",
                            "slot3:playAfter slot2", "slot0:play"));

    log.clear();
    slot(0).finish();
    EXPECT_THAT(log, IsEmpty());
    slot(1).finish();
    EXPECT_THAT(log, ElementsAre("slot2:rewind", "slot2:play"));

    // Close-all calls off what a new announcement does not arrange again.
    player->closeAll();
    player->playSequence({"\\011"}, 0);
    log.clear();
    slot(0).finish();
    // Slot 1 was arranged after slot 0 in the first announcement. Were that still in force, this
    // completion would start nothing and the log would be empty.
    EXPECT_THAT(log, ElementsAre("slot1:rewind", "slot1:play"));
}

TEST_F(SequencePlayerTest, LeavesNoHandlerBehindWhenItGoes) {
    player.reset();
    log.clear();
    // A handler left in the slot would call into the destroyed player here.
    slot(0).finish();
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace zentavo
