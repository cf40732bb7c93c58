/*
 * Checks the path from stored call settings to the clips that are spoken: settings text is parsed
 * and written back, the race clock is compared with time marks, and wave files are measured and
 * looked up by number. The watch remembers passed marks until restarted, and the folder lookup
 * keeps what it read until told to forget.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/extra_settings.h"
#include "support/audio_fixture.h"
#include "voice/call_settings.h"
#include "voice/clip_catalogue.h"
#include "voice/time_marks.h"
#include "voice/voice_folder_clips.h"

namespace zentavo {
namespace {

TEST(CallSettings, ReadFromTheSecondSettingsFile) {
    // The braces hold bestLap, finishAfterLap, wholeNumbers, shortForm and the marks, in that
    // order. Marks come back longest first, so 60,300 is read as 300,60.
    const struct {
        const char* text;
        CallSettings calls;
    } cases[] = {
        {"", {false, false, true, false, {}}},
        {"calls.bestLap=1\ncalls.finishAfterLap=true\ncalls.wholeNumbers=0\ncalls.shortForm=1\n"
         "calls.marks=60,300\n",
         {true, true, false, true, {300, 60}}},
        // Unknown marks, repeats, blanks and junk are passed over; an unreadable flag keeps its
        // default.
        {"calls.marks= 30 ,45,30,,x,-10,10\ncalls.bestLap=yes\n",
         {false, false, true, false, {30, 10}}},
        {"calls.marks=600,300,180,120,60,30,10\n",
         {false, false, true, false, {600, 300, 180, 120, 60, 30, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readCallSettings(ExtraSettings::fromText(c.text)), c.calls);
    }
}

TEST(CallSettings, WrittenBackBesideTheOtherFeaturesKeys) {
    // The writer sets neither of these keys; both must survive, and the text comes back sorted by
    // key.
    ExtraSettings extra = ExtraSettings::fromText("sensor.port=/dev/ttyUSB0\ncalls.old=1\n");
    const CallSettings calls{true, false, true, false, {120, 30}};
    writeCallSettings(extra, calls);
    EXPECT_EQ(extra.text(),
              "calls.bestLap=1\ncalls.finishAfterLap=0\ncalls.marks=120,30\ncalls.old=1\n"
              "calls.shortForm=0\ncalls.wholeNumbers=1\nsensor.port=/dev/ttyUSB0\n");
    EXPECT_EQ(readCallSettings(extra), calls);
}

TEST(TimeMarkWatch, EachMarkOnceWhenTheClockReachesIt) {
    // Marks count the seconds left, so in a 600 s race the 60 s mark falls due at 540 s.
    const std::vector<int> marks = {300, 60, 30};
    const struct {
        float raceSeconds;
        int mark;  // 0: none
    } steps[] = {
        {0.0F, 0}, {539.99F, 0}, {540.0F, 60}, {540.01F, 0}, {580.0F, 30}, {600.0F, 0}, {700.0F, 0},
    };
    TimeMarkWatch watch;
    // A 600 s race passes its 300 s mark at 300 s.
    EXPECT_EQ(watch.look(299.99F, 600.0F, marks), std::nullopt);
    EXPECT_EQ(watch.look(300.0F, 600.0F, marks), 300);
    // One watch serves all the steps, so their order matters. At 580 s only 20 s are left: the 30
    // s mark fell due at 570 s and is given at the first look after that.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.raceSeconds);
        EXPECT_EQ(watch.look(step.raceSeconds, 600.0F, marks).value_or(0), step.mark);
    }
    watch.restart();
    // Several passed at one look (a clock that jumped): the shortest is the one said.
    EXPECT_EQ(watch.look(590.0F, 600.0F, marks), 30);
    // The longer marks skipped by the jump are dropped, not said late.
    EXPECT_EQ(watch.look(595.0F, 600.0F, marks), std::nullopt);
}

TEST(TimeMarkWatch, MarksAsLongAsTheRaceOrWithoutARaceTimeAreNeverPassed) {
    // At 1000 s the clock is past the end of each race, so the marks would be due if the race
    // length did not rule them out.
    for (const float raceTime : {60.0F, 30.0F, 0.0F, -5.0F}) {
        SCOPED_TRACE(raceTime);
        TimeMarkWatch watch;
        EXPECT_EQ(watch.look(1000.0F, raceTime, {300, 60}), std::nullopt);
    }
}

TEST(TimeMarks, ClipsOfTheMarks) {
    EXPECT_EQ(timeMarkClip(600), 121);
    EXPECT_EQ(timeMarkClip(30), 126);
    EXPECT_EQ(timeMarkClip(10), 127);
    EXPECT_EQ(timeMarkClip(45), 0);
    for (const TimeMark& mark : timeMarks()) {
        EXPECT_FALSE(isCatalogueClip(mark.clip));
    }
}

TEST(WaveFileSeconds, LengthFromTheHeaderAndTheBytesHeld) {
    testing::TemporaryFolder folder;
    const auto write = [&folder](const std::string& name, const std::string& bytes) {
        testing::writeFile(folder.file(name), bytes);
        return folder.file(name);
    };
    const std::string samples(std::size_t{8000} * 2, '\0');  // 1 s at 8 kHz mono 16-bit
    const testing::WaveFormat mono{1, 8000, 16, 1};
    EXPECT_DOUBLE_EQ(waveFileSeconds(write("a.wav", testing::waveHeader(mono, 16000) + samples)),
                     1.0);
    // A streaming writer's unknown size, and a header that claims more than the file holds.
    EXPECT_DOUBLE_EQ(
        waveFileSeconds(write("b.wav", testing::waveHeader(mono, 0xFFFFFFFFU) + samples)), 1.0);
    // The header claims 32,000 / 16,000 = 2 s, but only 16,000 bytes are held, which gives 1 s.
    EXPECT_DOUBLE_EQ(waveFileSeconds(write("c.wav", testing::waveHeader(mono, 32000) + samples)),
                     1.0);
    EXPECT_DOUBLE_EQ(waveFileSeconds(write("d.wav", "not a wave file at all")), 0.0);
    EXPECT_DOUBLE_EQ(waveFileSeconds(write("e.wav", "")), 0.0);
    EXPECT_DOUBLE_EQ(waveFileSeconds(folder.file("missing.wav")), 0.0);
}

TEST(VoiceFolderClips, ReadsTheFolderOnceUntilToldToForget) {
    testing::TemporaryFolder folder;
    const std::string dir = folder.path().string();
    // 8,000 bytes at 2 bytes a frame are 4,000 frames, or 0.5 s at 8 kHz.
    testing::writeFile(folder.file("212.wav"),
                       testing::waveHeader({1, 8000, 16, 1}, 8000) + std::string(8000, '\0'));
    VoiceFolderClips clips;
    EXPECT_TRUE(clips.holds(dir, 212));
    EXPECT_FALSE(clips.holds(dir, 120));
    EXPECT_EQ(clips.wholeNumbers(dir).count(), 1U);
    EXPECT_DOUBLE_EQ(clips.seconds(dir, "\\212"), 0.5);
    // This file holds no samples, yet it counts as present once the folder is read again.
    testing::writeFile(folder.file("120.wav"), testing::waveHeader({1, 8000, 16, 1}, 0));
    EXPECT_FALSE(clips.holds(dir, 120));
    clips.forget();
    EXPECT_TRUE(clips.holds(dir, 120));
}

}  // namespace
}  // namespace zentavo
