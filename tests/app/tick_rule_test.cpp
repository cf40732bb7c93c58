/*
 * Sets up a new TickRule for each case with an interval and a switch, then compares the whole plan
 * it returns for a waiting or running race.
 */
#include "app/tick_rule.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

TEST(TickRule, RunsOnlyWithAnIntervalAndItsSwitchOnAndIdlesWhileTheRaceWaits) {
    const struct {
        const char* name;
        int interval;
        bool switchOn;
        bool waiting;
        // A plan that doesn't run carries interval 0, even where -5 was set, while its last member
        // still follows the waiting flag.
        TickPlan plan;
    } cases[] = {
        {"racing", 10, true, false, {true, 10, false}},
        {"waiting for the start press", 10, true, true, {true, 10, true}},
        {"paused for an announcement", 10, false, false, {false, 0, false}},
        {"no interval", 0, true, false, {false, 0, false}},
        {"a negative interval", -5, true, true, {false, 0, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickRule rule;
        rule.setInterval(c.interval);
        rule.setSwitch(c.switchOn);
        EXPECT_EQ(rule.plan(c.waiting), c.plan);
    }
}

TEST(TickRule, StandsStoppedUntilTheLapTimerGivesAnInterval) {
    const TickRule rule;
    // Neither setter has been called here.
    EXPECT_FALSE(rule.plan(true).runs);
}

}  // namespace
}  // namespace zentavo
