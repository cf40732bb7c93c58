/*
 * Puts the rule for which keys close the opening screen through a table of key descriptions,
 * without creating a window.
 */
#include "splash/opening_screen.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

TEST(OpeningScreenKey, OnlyAKeyThatTypesACharacterCloses) {
    // The Escape and Delete rows differ only in the character, 0x1b against 0x7f, yet only Escape
    // closes.
    const struct {
        const char* name;
        OpeningScreenKey key;
        bool closes;
    } cases[] = {
        {"a letter", {true, U'a', true, false, false}, true},
        {"a kana", {true, U'\u30a2', true, false, false}, true},
        {"Return", {true, U'\r', false, false, false}, true},
        {"Escape", {true, U'\x1b', false, false, false}, true},
        {"Ctrl with a letter", {true, U'\x01', false, false, true}, true},
        {"AltGr as Ctrl+Alt", {true, U'@', true, true, true}, true},
        {"Alt with a letter", {true, U'f', true, true, false}, false},
        {"Shift alone, an arrow, a function key", {false, 0, false, false, false}, false},
        {"Delete", {true, U'\x7f', false, false, false}, false},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the name tells which row failed.
    for (const auto& c : cases) {
        EXPECT_EQ(closesOpeningScreen(c.key), c.closes) << c.name;
    }
}

}  // namespace
}  // namespace zentavo
