/*
 * Runs lists of captions through withMnemonics and compares the "&" marks it sets. Letters are
 * handed out from the first caption to the last, and captions that bring their own mark reserve it
 * beforehand.
 */
#include "common/mnemonics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentavo {
namespace {

TEST(Mnemonics, GivesEachCaptionTheFirstFreeLetter) {
    struct Case {
        const char* what;
        std::vector<std::string> captions;
        std::vector<std::string> marked;
    };
    // In the menu bar Stop has taken S and Edit has taken E, so Set is left with t. In the third
    // case &Del holds D although it comes after Sort, and Do gets o.
    const Case cases[] = {
        {"the menu bar",
         {"File", "Restart", "Stop", "Clear", "Edit", "Set", "View"},
         {"&File", "&Restart", "&Stop", "&Clear", "&Edit", "Se&t", "&View"}},
        {"letters count without case", {"Open", "open"}, {"&Open", "o&pen"}},
        {"a given mnemonic is kept and taken first",
         {"Sort", "&Del", "Do"},
         {"&Sort", "&Del", "D&o"}},
        {"an ampersand of the text is no mnemonic", {"A&&B", "Ab"}, {"&A&&B", "A&b"}},
        {"no free letter leaves the caption alone", {"ab", "ba", "ab"}, {"&ab", "&ba", "ab"}},
        {"only ASCII letters and digits serve",
         {"\u2014 \u30e9\u30c3\u30d7 2"},
         {"\u2014 \u30e9\u30c3\u30d7 &2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withMnemonics(c.captions), c.marked);
    }
}

}  // namespace
}  // namespace zentavo
