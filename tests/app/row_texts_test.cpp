/*
 * Checks that RowTexts returns its texts in row order, whether short or long, after inserts at the
 * front, middle and end, an erase and a clear.
 */
#include "app/row_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentavo {
namespace {

std::vector<std::string> allOf(const RowTexts& texts) {
    std::vector<std::string> all;
    for (std::size_t row = 0; row < texts.size(); ++row) {
        all.emplace_back(texts.at(row));
    }
    return all;
}

// Short texts sit in their rows, long ones aside; inserting and erasing anywhere keeps both
// in their places.
TEST(RowTextsTest, KeepsShortAndLongTextsInRowOrder) {
    // The two lengths lie on either side of the limit: fifteen has exactly 15 bytes, longText has
    // more.
    const std::string longText = "a text of more than fifteen bytes";
    const std::string fifteen = "123456789012345";
    RowTexts texts;
    texts.insert(0, "12.34");
    texts.insert(1, longText);
    texts.insert(0, "");
    texts.insert(2, fifteen);
    texts.insert(4, "東京");
    EXPECT_EQ(allOf(texts), (std::vector<std::string>{"", "12.34", fifteen, longText, "東京"}));

    // Erasing row 1 moves fifteen, longText and the last text up one row; the insert then pushes
    // them back down.
    texts.erase(1);
    texts.insert(1, longText + "!");
    EXPECT_EQ(allOf(texts),
              (std::vector<std::string>{"", longText + "!", fifteen, longText, "東京"}));

    texts.clear();
    EXPECT_TRUE(texts.empty());
    texts.insert(0, longText);
    EXPECT_EQ(allOf(texts), (std::vector<std::string>{longText}));
}

}  // namespace
}  // namespace zentavo
