/*
 * Checks a store of key=value lines kept in a file beside the main settings file. Lookups take a
 * default, and number lookups also a range, so a missing or malformed value never reaches the
 * caller as an error. updateExtraSettings hands the stored settings to a callback and saves the
 * result, keeping keys the callback does not touch.
 */
#include "settings/extra_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ExtraSettings, KeepsTheKeysOfOtherFeaturesAcrossAnUpdate) {
    const testing::TemporaryFolder folder;
    const fs::path file = extraSettingsFileBeside(folder.path() / "zentavo.conf");
    EXPECT_EQ(file.filename(), "zentavo-extra.conf");
    writeBytes(file, "web.port=8717\nfuture.thing=kept as it is\n");

    // The result tests false when the update succeeded.
    ASSERT_FALSE(updateExtraSettings(file, [](ExtraSettings& settings) {
        settings.setNumber("sensor.bounceMs", 50);
        settings.setFlag("calls.bestLap", true);
    }));

    const ExtraSettings read = ExtraSettings::load(file);
    EXPECT_EQ(read.numberOr("web.port", 0, 1, 65535), 8717);
    EXPECT_EQ(read.textOr("future.thing", ""), "kept as it is");
    EXPECT_EQ(read.numberOr("sensor.bounceMs", 0, 0, 1000), 50);
    EXPECT_TRUE(read.flagOr("calls.bestLap", false));
}

TEST(ExtraSettings, AnythingUnreadableGivesTheDefaults) {
    const testing::TemporaryFolder folder;
    const fs::path missing = folder.path() / "none.conf";
    const fs::path fifo = folder.path() / "fifo.conf";
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so a load that
    // did this would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = folder.path() / "huge.conf";
    // The file starts with a valid line, so a load that used the part below the cap would return 1
    // instead of the default 8717.
    writeBytes(huge, "web.port=1\n" + std::string(kExtraSettingsFileCap, 'x'));
    const fs::path binary = folder.path() / "binary.conf";
    // The length is given because the bytes start with a NUL, where a plain C string would end.
    writeBytes(binary, std::string("\0\xff\xfe=\x01\n", 6));

    for (const fs::path& file : {missing, fifo, huge, binary}) {
        SCOPED_TRACE(file.filename().string());
        const ExtraSettings read = ExtraSettings::load(file);
        EXPECT_EQ(read.numberOr("web.port", 8717, 1, 65535), 8717);
        EXPECT_TRUE(read.flagOr("calls.bestLap", true));
    }
}

TEST(ExtraSettings, ReadsOnlyWellFormedValues) {
    // A carriage return and spaces around a number are dropped, and only the first equals sign
    // splits a line, so g holds "x=y". 12.5 is not whole and 99999 is above the 1000 asked for
    // below. The default -1 lies outside the range, so it cannot be mistaken for a value that was
    // read.
    const ExtraSettings read = ExtraSettings::fromText(
        "a=12\r\nb= 7 \nc=12.5\nd=99999\ne=yes\nno line\n#f=1\n=3\ng=x=y\n");
    struct Case {
        const char* key;
        long long expected;
    };
    for (const Case& c : {Case{"a", 12}, Case{"b", 7}, Case{"c", -1}, Case{"d", -1}, Case{"e", -1},
                          Case{"#f", -1}, Case{"missing", -1}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(read.numberOr(c.key, -1, 0, 1000), c.expected);
    }
    EXPECT_EQ(read.textOr("g", ""), "x=y");
    EXPECT_FALSE(read.flagOr("e", false));
}

TEST(ExtraSettings, APastedLineBreakStaysOneLine) {
    ExtraSettings settings;
    // The line break must become a space. Written as it is, it would start a second line that
    // reads back as a web.port setting.
    settings.set("sensor.port", "/dev/ttyACM0\nweb.port=1");
    const ExtraSettings read = ExtraSettings::fromText(settings.text());
    EXPECT_EQ(read.textOr("sensor.port", ""), "/dev/ttyACM0 web.port=1");
    EXPECT_FALSE(read.value("web.port"));
}

TEST(ExtraSettings, ASaveKeepsAPrivateFilePrivate) {
    const testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "zentavo-extra.conf";
    writeBytes(file, "web.port=8717\n");
    // The mode is set explicitly because a new file gets its mode from the umask. A save that
    // replaces the file must carry 0600 over to the new one.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_FALSE(updateExtraSettings(file, [](ExtraSettings& s) { s.setFlag("web.on", true); }));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace zentavo
