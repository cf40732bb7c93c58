/*
 * Checks the scoring helpers in three steps that build on each other: splitting text into words,
 * aligning the words said with those heard, and tallying the errors over several utterances. The
 * later tests feed their sentences through splitWords, so a fault there shows up in them as well.
 */
#include "voice/recognition_score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentavo::test {
namespace {

TEST(RecognitionScore, SplitsTableWordsAsTheRecogniserSpellsThem) {
    EXPECT_EQ(splitWords("seconds."), (Words{"seconds"}));
    EXPECT_EQ(splitWords("Lap, one  hundred"), (Words{"lap", "one", "hundred"}));
    EXPECT_EQ(splitWords(" \t"), Words{});
}

TEST(RecognitionScore, AlignsWithTheFewestErrors) {
    const struct {
        const char* said;
        const char* heard;
        std::vector<AlignedPair> errors;
    } cases[] = {
        {"ten four lap", "ten four lap", {}},
        {"four lap", "five lap", {{"four", "five"}}},
        // A word lost in the middle is one deletion, not a run of substitutions after it.
        {"twenty eight point two six seconds", "twenty point two six seconds", {{"eight", ""}}},
        {"forty lap", "forty eight lap", {{"", "eight"}}},
        {"one two", "", {{"one", ""}, {"two", ""}}},
        {"", "zero", {{"", "zero"}}},
        {"two two", "zero zero", {{"two", "zero"}, {"two", "zero"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wordErrors(splitWords(c.said), splitWords(c.heard)), c.errors)
            << c.said << " / " << c.heard;
    }
}

TEST(RecognitionScore, TalliesExactUtterancesWordErrorsAndConfusions) {
    RecognitionScore score;
    EXPECT_TRUE(score.add(splitWords("four lap ten seconds"), splitWords("four lap ten seconds")));
    EXPECT_FALSE(
        score.add(splitWords("four lap two seconds"), splitWords("five lap zero seconds")));
    // One substitution, four to five, and one insertion, eight.
    EXPECT_FALSE(score.add(splitWords("four lap"), splitWords("five lap eight")));
    EXPECT_EQ(score.utterances, 3);
    EXPECT_EQ(score.exact, 1);
    // Only words said are counted, not those heard: 4 + 4 + 2 = 10.
    EXPECT_EQ(score.wordsSaid, 10u);
    EXPECT_EQ(score.substituted, 3u);
    EXPECT_EQ(score.inserted, 1u);
    EXPECT_EQ(score.deleted, 0u);
    EXPECT_EQ(score.wordErrorCount(), 4u);
    // The two single confusions tie and follow the order of their word pairs; the empty said side
    // of the insertion sorts before "two".
    EXPECT_EQ(score.confusionText(), "four→five 2, -→eight 1, two→zero 1");
}

}  // namespace
}  // namespace zentavo::test
