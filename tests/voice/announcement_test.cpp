/*
 * Checks how a lap becomes a list of voice clips. buildLapAnnouncement takes the style, lap
 * number, lap time, target, a random draw and optional extras, and returns a sequence of clips, a
 * single remark or silence; the tables compare the sequence as a string of clip numbers. The
 * helpers beneath it are tested on their own as well: the number text, the remark chosen by the
 * draw, the length in seconds, and the start, finish and greeting clips. The draw is passed in, so
 * results are repeatable.
 */
#include "voice/announcement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zentavo {
namespace {

// Clip numbers separated by spaces: "011 075 072".
std::string clipNumbers(const ClipSequence& sequence) {
    std::string text;
    for (const ClipName& clip : sequence) {
        if (!text.empty()) {
            text += ' ';
        }
        // Drops the leading backslash of the clip name, so "\\075" is shown as 075.
        text += clip.substr(1);
    }
    return text;
}

// The first character is the sign's place: a space, or a minus below zero. A zero before the point
// and zeros at the end are dropped, so 0.5 gives " .5" and 20.0 gives " 20". The text has seven
// significant digits: 12345678 fits a float exactly but is written as 12345680.
TEST(SpacedNumberText, LapTimes) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12.34F, " 12.34"},
        {0.5F, " .5"},
        {0.05F, " .05"},
        {20.0F, " 20"},
        {0.0F, " 0"},
        {-0.5F, "-.5"},
        {-12.5F, "-12.5"},
        {1234.56F, " 1234.56"},
        {99.99F, " 99.99"},
        {111.37F, " 111.37"},
        {12345678.0F, " 12345680"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(spacedNumberText(c.value), c.text);
    }
}

TEST(SpacedNumberText, LapNumbers) {
    // The explicit std::int32_t picks the overload for whole numbers rather than the one for lap
    // times.
    EXPECT_EQ(spacedNumberText(std::int32_t{1}), " 1");
    EXPECT_EQ(spacedNumberText(std::int32_t{1234}), " 1234");
    EXPECT_EQ(spacedNumberText(std::int32_t{0}), " 0");
    EXPECT_EQ(spacedNumberText(std::int32_t{-3}), "-3");
}

// One call and the clips it must give, written the way clipNumbers prints them.
struct SequenceCase {
    VoiceStyle style;
    std::int32_t lap;
    float time;
    bool callLapCount;
    float target;
    const char* clips;
};

TEST(LapAnnouncement, SpeaksLapsByTheClipRule) {
    // Digits 0 to 9 are clips 010 to 019, the tens 10 to 90 are 030 to 038, and 048 is one
    // hundred; 075 follows the lap number, 073 stands for the point and 072 closes. So 12.34
    // becomes 030 012 073 013 014 072. Decimals are filled to two, so 12.3 ends in 013 010, and a
    // whole time has no point at all. kYuvessa puts 090 plus the last digit of the time in front,
    // but only when the time is below the target: 12.34 gives 094, 15.0 against 15 gives nothing.
    const SequenceCase cases[] = {
        {kSimple, 1, 12.34F, true, 15, "011 075 030 012 073 013 014 072"},
        {kSimple, 10, 9.5F, true, 15, "030 075 019 073 015 010 072"},
        {kSimple, 105, 123.4F, true, 15, "048 015 075 048 031 013 073 014 010 072"},
        {kSimple, 20, 20.0F, true, 15, "031 075 031 072"},
        {kSimple, 100, 14.07F, true, 15, "048 075 030 014 073 010 017 072"},
        {kSimple, 111, 99.99F, true, 15, "048 030 011 075 038 019 073 019 019 072"},
        {kSimple, 1, 10.05F, true, 15, "011 075 030 073 010 015 072"},
        {kSimple, 1, 0.5F, true, 15, "011 075 010 073 015 010 072"},
        {kSimple, 110, 105.5F, true, 15, "048 030 075 048 015 073 015 010 072"},
        {kYuvessa, 1, 12.34F, true, 15, "094 011 075 030 012 073 013 014 072"},
        {kYuvessa, 1, 12.3F, true, 15, "093 011 075 030 012 073 013 010 072"},
        {kYuvessa, 1, 15.0F, true, 15, "011 075 030 015 072"},
        {kOrnivar, 1, 15.0F, true, 15, "011 075 030 015 072"},
        {kOrnivar, 1, 3.21F, true, 15, "011 075 013 073 012 011 072"},
        // Without the lap number call the announcement begins with the lap time.
        {kSimple, 1, 12.34F, false, 15, "030 012 073 013 014 072"},
        {kOrnivar, 7, 12.34F, false, 15, "030 012 073 013 014 072"},
        // Zero digits inside lap numbers and whole-second lap times.
        {kSimple, 100, 1.0F, true, 15, "048 075 011 072"},
        {kSimple, 105, 1.0F, true, 15, "048 015 075 011 072"},
        {kSimple, 110, 1.0F, true, 15, "048 030 075 011 072"},
        {kSimple, 10, 1.0F, true, 15, "030 075 011 072"},
        {kSimple, 0, 1.0F, true, 15, "010 075 011 072"},
        {kSimple, 1, 100.0F, false, 15, "048 072"},
        {kSimple, 1, 105.0F, false, 15, "048 015 072"},
        {kSimple, 1, 110.0F, false, 15, "048 030 072"},
        {kSimple, 1, 10.0F, false, 15, "030 072"},
        {kSimple, 1, 0.0F, false, 15, "010 072"},
        // From 1000 on, only the first three digits are spoken.
        {kSimple, 1234, 12.34F, true, 15, "048 031 013 075 030 012 073 013 014 072"},
        {kSimple, 1, 1234.56F, false, 15, "048 031 013 073 015 016 072"},
        // The prefix comes from the last character of the lap time text.
        {kYuvessa, 1, 10.0F, false, 15, "090 030 072"},
        {kYuvessa, 1, 14.0F, false, 15, "094 030 014 072"},
        {kYuvessa, 1, 0.5F, false, 15, "095 010 073 015 010 072"},
        {kYuvessa, 1, 15.01F, false, 15, "030 015 073 010 011 072"},
        // The longest sequence there is.
        {kYuvessa, 111, 111.37F, true, 120, "097 048 030 011 075 048 030 011 073 013 017 072"},
        // A negative lap time reads its minus sign and its point as 0.
        {kSimple, 1, -0.5F, true, 15, "011 075 010 073 010 015 072"},
        {kSimple, 1, -12.5F, true, 15, "011 075 010 073 010 015 072"},
        {kSimple, -1, 2.0F, true, 15, "010 075 012 072"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", lap " << c.lap << ", time "
                                        << c.time << ": " << c.clips);
        // The draw of 0.5 has no effect on these rows. It would matter only for kOrnivar with a
        // time above the target, and such a row would fail here because it gives a remark instead
        // of a sequence.
        const LapAnnouncement announcement =
            buildLapAnnouncement(c.style, c.lap, c.time, c.callLapCount, c.target, 0.5);
        // Leaves the whole test at the first row of another kind, so the rows after it are not
        // run.
        ASSERT_EQ(announcement.kind, LapAnnouncement::Kind::Sequence);
        EXPECT_EQ(clipNumbers(announcement.sequence), c.clips);
        // last is the index of the final clip, not a count: eight clips give 7.
        EXPECT_EQ(announcement.last, static_cast<int>(announcement.sequence.size()) - 1);
    }
}

WholeNumberClips allWholeNumbers() { return WholeNumberClips{}.set(); }

// Marks just the listed values as having a clip of their own. Value n belongs to clip 200 + n, so
// 12 allows 212.
WholeNumberClips onlyWholeNumbers(std::initializer_list<int> values) {
    WholeNumberClips clips;
    for (const int value : values) {
        clips.set(static_cast<std::size_t>(value));
    }
    return clips;
}

// With a word clip for a value from 0 to 99, that one clip replaces the tens and digit clips: 15
// is 215 instead of 030 015. Decimals are still read digit by digit.
TEST(LapAnnouncement, CallsChangeTheListRule) {
    const WholeNumberClips all = allWholeNumbers();
    const WholeNumberClips none;
    // The members of calls are, in order, the word clips at hand, the closing best-lap clip 120
    // and the short form; those left out of a row are off. The short form drops the lap number,
    // the style's prefix and the closing 072, but not 120. When only 12 has a clip, 112 is 048 212
    // while 115 falls back to 048 030 015, so the choice is made number by number.
    const struct {
        VoiceStyle style;
        std::int32_t lap;
        float time;
        bool callLapCount;
        CallOptions calls;
        const char* clips;
    } cases[] = {
        // Whole-number words for the lap number and the whole seconds, digits after the point.
        {kSimple, 12, 15.04F, true, {all}, "212 075 215 073 010 014 072"},
        {kSimple, 1, 9.5F, true, {all}, "201 075 209 073 015 010 072"},
        {kSimple, 20, 20.0F, true, {all}, "220 075 220 072"},
        {kSimple, 1, 0.5F, false, {all}, "200 073 015 010 072"},
        {kSimple, 99, 99.99F, true, {all}, "299 075 299 073 019 019 072"},
        // From 100 to 999: the hundreds word, then the rest's word unless it is a round hundred.
        {kSimple, 100, 14.07F, true, {all}, "048 075 214 073 010 017 072"},
        {kSimple, 112, 123.4F, true, {all}, "048 212 075 048 223 073 014 010 072"},
        {kSimple, 110, 105.5F, true, {all}, "048 210 075 048 205 073 015 010 072"},
        {kSimple, 999, 200.0F, true, {all}, "056 299 075 049 072"},
        // Past 999 and below zero the digit rule stands.
        {kSimple, 1234, 1234.56F, true, {all}, "048 031 013 075 048 031 013 073 015 016 072"},
        {kSimple, -1, -12.5F, true, {all}, "010 075 010 073 010 015 072"},
        {kYuvessa, 1, 12.34F, true, {all}, "094 201 075 212 073 013 014 072"},
        {kOrnivar, 7, 12.34F, false, {all}, "212 073 013 014 072"},
        // Some whole-number clips: each number uses them only where its clips are all there.
        {kSimple, 12, 15.04F, true, {onlyWholeNumbers({12})}, "212 075 030 015 073 010 014 072"},
        {kSimple, 112, 115.0F, true, {onlyWholeNumbers({12})}, "048 212 075 048 030 015 072"},
        {kSimple, 100, 100.0F, true, {onlyWholeNumbers({12})}, "048 075 048 072"},
        {kSimple, 12, 12.0F, true, {onlyWholeNumbers({0})}, "030 012 075 030 012 072"},
        // The best-lap clip ends the announcement.
        {kSimple, 1, 12.34F, true, {none, true}, "011 075 030 012 073 013 014 072 120"},
        {kYuvessa, 2, 12.0F, true, {all, true}, "092 202 075 212 072 120"},
        // The short form: the time alone.
        {kSimple, 3, 3.21F, true, {none, false, true}, "013 073 012 011"},
        {kYuvessa, 3, 3.21F, true, {none, false, true}, "013 073 012 011"},
        {kSimple, 3, 13.0F, true, {all, false, true}, "213"},
        {kSimple, 3, 3.21F, true, {all, true, true}, "203 073 012 011 120"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", lap " << c.lap << ", time "
                                        << c.time << ": " << c.clips);
        const LapAnnouncement announcement =
            buildLapAnnouncement(c.style, c.lap, c.time, c.callLapCount, 15, 0.5, c.calls);
        ASSERT_EQ(announcement.kind, LapAnnouncement::Kind::Sequence);
        EXPECT_EQ(clipNumbers(announcement.sequence), c.clips);
        // An added best-lap clip counts too, so last points at 120 where the row has one.
        EXPECT_EQ(announcement.last, static_cast<int>(announcement.sequence.size()) - 1);
    }
}

// A slow lap of style 0 keeps its remark whatever the calls add.
TEST(LapAnnouncement, CallsLeaveTheRemarkAlone) {
    // Word clips, best-lap clip and short form are all turned on, so if one of them touched the
    // remark it would show.
    const CallOptions calls{allWholeNumbers(), true, true};
    const LapAnnouncement announcement =
        buildLapAnnouncement(kOrnivar, 1, 16.0F, true, 15, 0.375, calls);
    // 16.0 is slower than the target of 15, and the draw gives 8 × 0.375 = 3, the index of clip
    // 110.
    EXPECT_EQ(announcement.kind, LapAnnouncement::Kind::Remark);
    EXPECT_EQ(announcement.remark, "\\110");
    EXPECT_TRUE(announcement.sequence.empty());
}

TEST(LapAnnouncement, LengthDecidesTheShortForm) {
    const LapAnnouncement announcement = buildLapAnnouncement(kSimple, 1, 4.5F, true, 15, 0.5);
    // "011 075 014 073 015 010 072": the lap word 0.5 s, every other clip 0.25 s.
    const double seconds = announcementSeconds(
        announcement, [](const ClipName& clip) { return clip == "\\075" ? 0.5 : 0.25; });
    // One clip of 0.5 s and six of 0.25 s make 2.0 s. These values are exact in binary, so the sum
    // carries no rounding error.
    EXPECT_DOUBLE_EQ(seconds, 2.0);
    EXPECT_TRUE(saysShortForm(1.99F, seconds));
    // The comparison is strict: a time equal to the length of the announcement still gets the full
    // form.
    EXPECT_FALSE(saysShortForm(2.0F, seconds));
    LapAnnouncement cut = announcement;
    // Only the clips up to and including last are counted: indices 0 and 1 at one second each make
    // 2.0, although the sequence still holds seven.
    cut.last = 1;
    EXPECT_DOUBLE_EQ(announcementSeconds(cut, [](const ClipName&) { return 1.0; }), 2.0);
}

TEST(LapAnnouncement, StylesThatSayNothing) {
    // Apart from kSilent, these are numbers that no named style in this test uses. The draw of 0.1
    // would select a remark and the time is below the target, so the silence can come only from
    // the style.
    for (const VoiceStyle style : {kSilent, VoiceStyle{7}, VoiceStyle{-1}}) {
        SCOPED_TRACE(style);
        const LapAnnouncement announcement = buildLapAnnouncement(style, 1, 12.34F, true, 15, 0.1);
        EXPECT_EQ(announcement.kind, LapAnnouncement::Kind::Silence);
        EXPECT_TRUE(announcement.sequence.empty());
    }
}

// Style 0 speaks one remark in place of a lap slower than the target; 8r is rounded to the
// nearest index, a half going to the even one.
TEST(LapAnnouncement, RemarkOfASlowLapByTheDraw) {
    // The clips are not consecutive: index 5 is 112 but index 6 is 114, so the name cannot be had
    // by adding the index to 107. Multiplying by 8 is exact for a double, which makes the halves
    // true ties, and std::nextafter gives the closest draw on one side of a tie. The last step is
    // half as wide as the others: from 0.9375 on, the index is 8, which has no clip.
    const struct {
        double draw;
        int index;
        const char* remark;  // empty: silence
    } cases[] = {
        {0.0, 0, "\\107"},
        {0.0625, 0, "\\107"},  // 8r = 0.5
        {std::nextafter(0.0625, 1.0), 1, "\\108"},
        {0.125, 1, "\\108"},
        {0.1875, 2, "\\109"},  // 8r = 1.5
        {0.3125, 2, "\\109"},  // 8r = 2.5
        {0.375, 3, "\\110"},
        {0.5, 4, "\\111"},
        {0.625, 5, "\\112"},
        {0.6875, 6, "\\114"},  // 8r = 5.5
        {0.8125, 6, "\\114"},  // 8r = 6.5
        {0.875, 7, "\\115"},
        {std::nextafter(0.9375, 0.0), 7, "\\115"},
        {0.9375, 8, ""},  // 8r = 7.5
        {0.999, 8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw);
        EXPECT_EQ(remarkIndex(c.draw), c.index);
        const LapAnnouncement announcement =
            buildLapAnnouncement(kOrnivar, 1, 15.01F, true, 15, c.draw);
        EXPECT_TRUE(announcement.sequence.empty());
        // Index 8 is a valid result of remarkIndex, yet the lap stays silent; it is not announced
        // with its time instead.
        if (*c.remark == '\0') {
            EXPECT_EQ(announcement.kind, LapAnnouncement::Kind::Silence);
        } else {
            EXPECT_EQ(announcement.kind, LapAnnouncement::Kind::Remark);
            EXPECT_EQ(announcement.remark, c.remark);
        }
    }
}

TEST(LapAnnouncement, DrawsOutsideTheUnitRangeGiveNoRemark) {
    // The range check has to come before the rounding: 8 × -0.01 would round to 0 and select the
    // first remark. 1.0 is already outside, while 0.0 is inside. NaN compares false with
    // everything, so a check that only looks for values too low or too high would let it pass.
    for (const double draw : {-0.01, 1.0, 2.5, std::nan("")}) {
        SCOPED_TRACE(draw);
        EXPECT_FALSE(remarkIndex(draw).has_value());
        // A slow lap in this style is replaced even when the draw is unusable, so the result is
        // silence and not the usual sequence.
        EXPECT_EQ(buildLapAnnouncement(kOrnivar, 1, 20.0F, true, 15, draw).kind,
                  LapAnnouncement::Kind::Silence);
    }
}

TEST(LapAnnouncement, OnlyStyleZeroReplacesASlowLap) {
    EXPECT_TRUE(remarkReplacesAnnouncement(kOrnivar, 15.01F, 15));
    // A lap exactly on the target is not slow and keeps its normal announcement.
    EXPECT_FALSE(remarkReplacesAnnouncement(kOrnivar, 15.0F, 15));
    EXPECT_FALSE(remarkReplacesAnnouncement(kYuvessa, 15.01F, 15));
    EXPECT_FALSE(remarkReplacesAnnouncement(kSimple, 15.01F, 15));
}

// The start and the greeting may be missing, but each style here has a finish clip, even kSilent.
// An unknown style loses only the start: 7 and -1 still get 078 and 090.
TEST(CallClips, StartFinishAndGreetingByStyle) {
    const struct {
        VoiceStyle style;
        const char* start;  // empty: none
        const char* finish;
        const char* greeting;  // empty: none
    } cases[] = {
        {kOrnivar, "\\105", "\\106", "\\090"},
        {kYuvessa, "\\077", "\\078", "\\090"},
        {kSimple, "\\077", "\\078", "\\090"},
        {kSilent, "", "\\078", ""},
        {7, "", "\\078", "\\090"},
        {-1, "", "\\078", "\\090"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // value_or turns a missing clip into the empty text that the table uses for none.
        EXPECT_EQ(startClip(c.style).value_or(""), c.start);
        EXPECT_EQ(finishClip(c.style), c.finish);
        EXPECT_EQ(greetingClip(c.style).value_or(""), c.greeting);
    }
}

}  // namespace
}  // namespace zentavo
