/*
 * Runs one table of pasted texts through singleLineText itself, and then through applyConfigFields
 * into the settings' circuit and driver names. Both ways must give the same stored text, so a name
 * can never bring a line break into the settings by way of the dialog's fields.
 */
#include "common/single_line_text.h"

#include <gtest/gtest.h>

#include "settings/config_fields.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

// CR LF counts as one break, while other neighbouring breaks count singly: "\r\n\n" becomes two
// spaces. Spaces at the ends are not trimmed, and tabs and no-break spaces stay.
const struct {
    const char* name;
    const char* pasted;
    const char* stored;
} kCases[] = {
    {"trailing LF", "Kestrow Park\n", "Kestrow Park "},
    {"LF between words", "Hill Track\nEast Loop", "Hill Track East Loop"},
    {"CR LF is one break", "Hill Track\r\nEast Loop", "Hill Track East Loop"},
    {"lone CR", "Hill Track\rEast Loop", "Hill Track East Loop"},
    {"LF CR is two breaks", "a\n\rb", "a  b"},
    {"blank line between", "a\r\n\r\nb", "a  b"},
    {"line separator", "Hill Track\u2028East Loop", "Hill Track East Loop"},
    {"paragraph separator", "山田\u2029太郎", "山田 太郎"},
    {"tabs and other spaces stay", "a\tb\u00A0c", "a\tb\u00A0c"},
    {"nothing to change", "Ossanby RC Circuit", "Ossanby RC Circuit"},
    {"only breaks", "\r\n\n", "  "},
};

TEST(SingleLineText, EveryLineBreakBecomesOneSpace) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(singleLineText(c.pasted), c.stored);
    }
}

TEST(SingleLineText, TheConfigurationDialogStoresNamesAsOneLine) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ConfigFields fields;
        fields.circuitName = c.pasted;
        fields.driverName = c.pasted;
        Settings settings;
        applyConfigFields(fields, settings);
        EXPECT_EQ(settings.circuitName, c.stored);
        EXPECT_EQ(settings.driverName, c.stored);
    }
}

}  // namespace
}  // namespace zentavo
