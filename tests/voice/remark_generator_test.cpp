/*
 * Checks that the generator's draws repeat from one instance to the next and that, passed through
 * remarkIndex, they spread over nine remarks with the expected weights.
 */
#include "voice/remark_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "voice/announcement.h"

namespace zentavo {
namespace {

// Gives round expectations: 1000 draws for indices 0 and 8 and 2000 for the others, so the 15%
// tolerance allows 150 and 300 either way.
constexpr int kDraws = 16000;

TEST(RemarkGenerator, DrawsTheSameSequenceAtEveryStart) {
    RemarkGenerator first;
    RemarkGenerator second;
    std::vector<double> firstDraws;
    for (int i = 0; i < 100; ++i) {
        firstDraws.push_back(first.nextDraw());
        EXPECT_EQ(second.nextDraw(), firstDraws.back()) << "draw " << i;
    }
    // Guards against a generator that repeats one constant, which would pass the comparison above.
    EXPECT_NE(firstDraws[0], firstDraws[1]);
}

// Indices 0 and 8 come with probability 1/16 each, 1 to 7 with 1/8 each.
TEST(RemarkGenerator, StaysInTheUnitRangeAndSpreadsOverTheRemarks) {
    RemarkGenerator generator;
    std::array<int, 9> counts{};
    for (int i = 0; i < kDraws; ++i) {
        const double draw = generator.nextDraw();
        // The range is asserted first, because the index taken from the draw is dereferenced and
        // used on the array unchecked.
        ASSERT_GE(draw, 0.0);
        ASSERT_LT(draw, 1.0);
        ++counts[static_cast<std::size_t>(*remarkIndex(draw))];
    }
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const double expected = (k == 0 || k == 8) ? kDraws / 16.0 : kDraws / 8.0;
        EXPECT_NEAR(counts[k], expected, expected * 0.15) << "index " << k;
    }
}

}  // namespace
}  // namespace zentavo
