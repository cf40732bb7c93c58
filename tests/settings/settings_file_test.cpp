/*
 * Checks how the nine-line settings file is read and written. Each load case starts from the same
 * earlier record and runs twice, through a file and from bytes, so both ways must give the same
 * values. A file that cannot be used as a whole yields the fall-back values, though a readable
 * first line still sets the voice folder. The save tests compare exact bytes, load saved values
 * back and force failures, after which the earlier file must be intact.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;

using TempDir = testing::TemporaryFolder;

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The line end follows the last line too, as in a saved file.
std::string joinLines(std::initializer_list<std::string> lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + lineEnd;
    }
    return text;
}

// What the record holds before the read: nothing of it but reportDate (and, on an early
// failure, waveDir) may survive.
Settings earlier() {
    Settings settings;
    settings.waveDir = "/earlier/voices";
    settings.targetLapTime = 9;
    settings.voiceStyle = kYuvessa;
    settings.raceTime = 60;
    settings.averageLimit = "99";
    settings.circuitName = "Earlier Circuit";
    settings.driverName = "Earlier Driver";
    settings.reportDate = "2024/05/01 10:00:00";
    return settings;
}

// Built on earlier() so that reportDate, which the file does not hold, stays. The folder is a
// parameter because the first line counts even when a later one spoils the file: callers pass the
// earlier folder if no first line could be read, and an empty one if that line was empty.
Settings fallBack(const std::string& waveDir) {
    Settings settings = earlier();
    settings.waveDir = waveDir;
    settings.noCount = true;
    settings.callLapCount = true;
    settings.targetLapTime = 15;
    settings.voiceStyle = kSimple;
    settings.raceTime = 480;
    settings.averageLimit = "30";
    settings.circuitName = "Ossanby RC Circuit";
    settings.driverName = "Marvask";
    return settings;
}

// The order of the lines gives them their meaning. The three numbers stand between spaces as a
// save writes them; the average limit is kept as text and has none.
const std::string kFullFile = joinLines({"/home/lap/voices", "True", "False", " 12.5 ", " 0 ",
                                         " 450 ", "25", "Hillside Track", "Ann Driver"},
                                        "\r\n");

Settings fullFileValues() {
    Settings settings = earlier();
    settings.waveDir = "/home/lap/voices";
    settings.noCount = true;
    settings.callLapCount = false;
    settings.targetLapTime = 12.5F;
    settings.voiceStyle = kOrnivar;
    settings.raceTime = 450;
    settings.averageLimit = "25";
    settings.circuitName = "Hillside Track";
    settings.driverName = "Ann Driver";
    return settings;
}

// Takes a function that changes the one value a case is about, so the case shows only its
// difference from the full file.
template <typename Change>
Settings fullFileValuesWith(Change change) {
    Settings settings = fullFileValues();
    change(settings);
    return settings;
}

// The full file with one line replaced (1-based line number), CR LF ended.
std::string fullFileWithLine(int number, const std::string& text) {
    std::vector<std::string> lines = {
        "/home/lap/voices", "True",      "False", " 12.5 ", " 0 ", " 450 ", "25",
        "Hillside Track",   "Ann Driver"};
    // The number must be 1 to 9, as it is used as an index without a check.
    lines[static_cast<std::size_t>(number - 1)] = text;
    std::string file;
    for (const std::string& line : lines) {
        file += line + "\r\n";
    }
    return file;
}

// The expected record is the whole result of loading over earlier(), so a field left unchanged by
// mistake shows up as a difference.
struct LoadCase {
    std::string name;
    std::optional<std::string> file;  // nullopt: no file at all
    Settings expected;
};

// The cases fall into three groups. Too few lines, a line beyond the cap or a number out of range
// drops the whole file to the fall-back values: 32768 as voice style also discards the names. Odd
// but readable values change their own field only: "fast" gives 0, " 300 seconds" gives 300, and
// 2.5 as a style rounds to the even 2. Line ends, extra lines and the encoding of the names make
// no difference to the result.
std::vector<LoadCase> loadCases() {
    // One byte over the cap spoils the file, while a line of exactly the cap is still read,
    // although CR LF follows it.
    const std::string longLine(kSettingsLineCap + 1, 'x');
    const std::string lineAtCap(kSettingsLineCap, 'y');
    return {
        {"no file", std::nullopt, fallBack("/earlier/voices")},
        {"empty file", "", fallBack("/earlier/voices")},
        {"one line", "/voices/one\r\n", fallBack("/voices/one")},
        {"one line without line end", "/voices/one", fallBack("/voices/one")},
        {"empty first line only", "\r\n", fallBack("")},
        {"eight lines", kFullFile.substr(0, kFullFile.rfind("Ann Driver")),
         fallBack("/home/lap/voices")},
        {"nine lines", kFullFile, fullFileValues()},
        {"ninth line without line end", kFullFile.substr(0, kFullFile.size() - 2),
         fullFileValues()},
        {"lone CR ending the last line", kFullFile.substr(0, kFullFile.size() - 1),
         fullFileValues()},
        {"LF-only lines",
         joinLines({"/home/lap/voices", "True", "False", " 12.5 ", " 0 ", " 450 ", "25",
                    "Hillside Track", "Ann Driver"},
                   "\n"),
         fullFileValues()},
        {"extra lines after the ninth", kFullFile + "False\r\n 99 \r\n\xff\xfe garbage\r\n",
         fullFileValues()},
        {"lower-case true", fullFileWithLine(2, "true"),
         fullFileValuesWith([](Settings& s) { s.noCount = false; })},
        {"True after leading spaces", fullFileWithLine(3, "  True"),
         fullFileValuesWith([](Settings& s) { s.callLapCount = true; })},
        {"True with a trailing space", fullFileWithLine(2, "True "),
         fullFileValuesWith([](Settings& s) { s.noCount = false; })},
        {"empty flag line", fullFileWithLine(2, ""),
         fullFileValuesWith([](Settings& s) { s.noCount = false; })},
        {"voice style 7", fullFileWithLine(5, " 7 "),
         fullFileValuesWith([](Settings& s) { s.voiceStyle = 7; })},
        {"negative numbers", fullFileWithLine(4, "-3.25 "),
         fullFileValuesWith([](Settings& s) { s.targetLapTime = -3.25F; })},
        {"voice style with a fraction rounds half to even", fullFileWithLine(5, " 2.5 "),
         fullFileValuesWith([](Settings& s) { s.voiceStyle = 2; })},
        {"number without a leading 0", fullFileWithLine(4, " .5 "),
         fullFileValuesWith([](Settings& s) { s.targetLapTime = 0.5F; })},
        {"number line holding letters", fullFileWithLine(4, "fast"),
         fullFileValuesWith([](Settings& s) { s.targetLapTime = 0; })},
        {"number followed by letters", fullFileWithLine(6, " 300 seconds"),
         fullFileValuesWith([](Settings& s) { s.raceTime = 300; })},
        {"largest 16-bit voice style", fullFileWithLine(5, " 32767 "),
         fullFileValuesWith([](Settings& s) { s.voiceStyle = 32767; })},
        {"voice style too large for 16 bits", fullFileWithLine(5, " 32768 "),
         fallBack("/home/lap/voices")},
        {"target lap time too large for single", fullFileWithLine(4, " 1e39 "),
         fallBack("/home/lap/voices")},
        {"race time too large for single", fullFileWithLine(6, "-4e38"),
         fallBack("/home/lap/voices")},
        {"names with commas and quotes", fullFileWithLine(8, "North, \"Old\" Track"),
         fullFileValuesWith([](Settings& s) { s.circuitName = "North, \"Old\" Track"; })},
        {"text items lose leading spaces only", fullFileWithLine(9, "   Ann Driver  "),
         fullFileValuesWith([](Settings& s) { s.driverName = "Ann Driver  "; })},
        {"UTF-8 names",
         joinLines(
             {"/home/lap/\xe9\x9f\xb3\xe5\xa3\xb0", "True", "True", " 15 ", " 2 ", " 480 ", "30",
              "\xe3\x82\xaa\xe3\x83\x83\xe3\x82\xb5\xe3\x83\xb3", "\xe7\x94\xb0\xe4\xb8\xad"},
             "\r\n"),
         [] {
             // Lines two to seven of this case equal the fall-back values, so only the folder and
             // the two names need setting.
             Settings s = fallBack("/home/lap/\xe9\x9f\xb3\xe5\xa3\xb0");
             s.circuitName = "\xe3\x82\xaa\xe3\x83\x83\xe3\x82\xb5\xe3\x83\xb3";
             s.driverName = "\xe7\x94\xb0\xe4\xb8\xad";
             return s;
         }()},
        {"Shift-JIS names",
         joinLines({"/home/lap/\x89\xb9\x90\xba", "True", "True", " 15 ", " 2 ", " 480 ", "30",
                    "\x83\x49\x83\x62\x83\x54\x83\x93", "\x93\x63\x92\x86"},
                   "\r\n"),
         [] {
             // The same expected texts as in the UTF-8 case: the encoding is recognised from the
             // bytes, and the record holds UTF-8 either way.
             Settings s = fallBack("/home/lap/\xe9\x9f\xb3\xe5\xa3\xb0");
             s.circuitName = "\xe3\x82\xaa\xe3\x83\x83\xe3\x82\xb5\xe3\x83\xb3";
             s.driverName = "\xe7\x94\xb0\xe4\xb8\xad";
             return s;
         }()},
        {"line at the length cap", fullFileWithLine(8, lineAtCap),
         fullFileValuesWith([&](Settings& s) { s.circuitName = lineAtCap; })},
        {"first line beyond the length cap", fullFileWithLine(1, longLine),
         fallBack("/earlier/voices")},
        {"later line beyond the length cap", fullFileWithLine(8, longLine),
         fallBack("/home/lap/voices")},
        {"huge file without line ends", std::string(kSettingsLineCap * 64, '\0'),
         fallBack("/earlier/voices")},
    };
}

TEST(loadSettings, ReadsEachFileIntoTheExpectedValues) {
    for (const LoadCase& c : loadCases()) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const fs::path file = dir.path() / "zentavo.conf";
        if (c.file) {
            writeBytes(file, *c.file);
        }
        // Loading over filled fields, not over a new record, reveals a value the load forgot to
        // set.
        Settings settings = earlier();
        loadSettings(settings, file);
        EXPECT_EQ(settings, c.expected);

        Settings fromBytes = earlier();
        // An empty file and no file are different inputs: the first goes through the parser with
        // no bytes, the second has its own function.
        if (c.file) {
            loadSettingsFromBytes(*c.file, fromBytes);
        } else {
            loadSettingsWithoutFile(fromBytes);
        }
        EXPECT_EQ(fromBytes, c.expected);
    }
}

TEST(loadSettings, FallsBackWhenTheFileCannotBeRead) {
    const TempDir dir;
    const fs::path file = dir.path() / "zentavo.conf";
    // A folder in the place of the file exists but cannot be read as one; the load must treat it
    // like a missing file and not throw.
    fs::create_directory(file);
    Settings settings = earlier();
    loadSettings(settings, file);
    EXPECT_EQ(settings, fallBack("/earlier/voices"));
}

TEST(saveSettings, WritesTheFallBackValuesAsNineCrLfLines) {
    // The voice folder of a new record is empty and the fall-back leaves it so, which is why the
    // expected text starts with a bare line end.
    Settings settings;
    loadSettingsWithoutFile(settings);
    const TempDir dir;
    const fs::path file = dir.path() / "zentavo.conf";
    ASSERT_EQ(saveSettings(settings, file), std::nullopt);
    EXPECT_EQ(
        readWholeFile(file),
        "\r\nTrue\r\nTrue\r\n 15 \r\n 2 \r\n 480 \r\n30\r\nOssanby RC Circuit\r\nMarvask\r\n");
}

// scripts/run, the whole-program tests and the program measurements write their settings file
// with scripts/lib/settings_file.sh: byte for byte what the program writes for those values.
TEST(saveSettings, TheScriptsWriteWhatTheProgramWrites) {
    const char* sourceDir = std::getenv("ZENTAVO_SOURCE_DIR");
    // This must stop the test, because building a std::string from a null pointer below is
    // undefined.
    ASSERT_NE(sourceDir, nullptr);
    const TempDir dir;
    const fs::path file = dir.path() / "zentavo.conf";
    // bash -c takes the first argument after its command as $0 and the next as $1, here the script
    // to source and the file to write. The inner double quotes keep the driver name with its comma
    // and space one argument.
    const std::string command =
        "bash -c 'source \"$0\" && write_settings_file \"$1\" /v/ja "
        "no_count=False style=3 race_time=3 driver=\"Marvask, Taro\"' " +
        std::string(sourceDir) + "/scripts/lib/settings_file.sh " + file.string();
    ASSERT_EQ(std::system(command.c_str()), 0);

    Settings settings;
    // The fall-back values stand for the fields the command does not name, such as the target lap
    // time of 15.
    loadSettingsWithoutFile(settings);
    settings.waveDir = "/v/ja";
    settings.noCount = false;
    settings.voiceStyle = kSilent;
    settings.raceTime = 3;
    settings.driverName = "Marvask, Taro";
    EXPECT_EQ(readWholeFile(file), settingsFileText(settings));
}

TEST(saveSettings, WritesNumbersWithASignPositionAndFlagsAsWords) {
    Settings settings;
    // A minus sign takes the place of the space that leads a positive number, and a space always
    // follows. One third is cut to seven significant digits, and the empty texts still get their
    // lines, so the count stays nine.
    settings.targetLapTime = -0.5F;
    settings.voiceStyle = -2;
    settings.raceTime = 1.0F / 3.0F;
    EXPECT_EQ(settingsFileText(settings),
              "\r\nFalse\r\nFalse\r\n-0.5 \r\n-2 \r\n 0.3333333 \r\n\r\n\r\n\r\n");
}

TEST(saveSettings, SavedValuesLoadBack) {
    Settings japanese;
    japanese.waveDir = "/home/\xe9\x9f\xb3\xe5\xa3\xb0 clips";
    japanese.circuitName = "\xe3\x82\xaa\xe3\x83\x83\xe3\x82\xb5\xe3\x83\xb3, \"East\"";
    japanese.driverName = "\xe7\x94\xb0\xe4\xb8\xad";
    japanese.averageLimit = "25.75";
    japanese.targetLapTime = 11.25F;
    japanese.raceTime = 450;
    // A style outside the known ones must survive the file unchanged; only the configuration
    // fields replace it.
    japanese.voiceStyle = 7;
    Settings negative;
    negative.noCount = true;
    negative.targetLapTime = -12.34F;
    // The smallest 16-bit value, and below it a race time that uses all seven digits a save
    // writes.
    negative.voiceStyle = -32768;
    negative.raceTime = 1234567;
    Settings fallBackValues;
    loadSettingsWithoutFile(fallBackValues);

    for (const Settings& saved : {japanese, negative, fallBackValues}) {
        SCOPED_TRACE(settingsFileText(saved));
        const TempDir dir;
        const fs::path file = dir.path() / "zentavo.conf";
        ASSERT_EQ(saveSettings(saved, file), std::nullopt);
        Settings loaded;
        loadSettings(loaded, file);
        // The whole records can be compared although the file holds no report date, because
        // neither side has one set.
        EXPECT_EQ(loaded, saved);
    }
}

// Limits the size of files this process writes, so that a save fails even for root.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the save can report, so this must come before the
        // limit is lowered.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit changes. The hard limit stays, so the destructor may raise the soft
        // one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A copy would restore the limit and the handler a second time, perhaps while the first object
    // still needs them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // The limit goes back first, so no write can meet it once the signal has its earlier effect
    // again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int);
};

// A save that fails must leave the earlier file as it was, leave no temporary file behind and
// say why.
class FailedSave : public ::testing::Test {
  protected:
    // Runs before the test body, so the earlier file is written in full before a test takes away
    // rights or limits the size.
    void SetUp() override { writeBytes(file_, earlierText_); }

    // The saved values differ from the earlier ones, so a file that was overwritten, even in part,
    // cannot pass for the old one. The folder must end with one entry, the settings file itself; a
    // second would be a leftover temporary file.
    void expectSaveFailsAndKeepsTheEarlierFile() {
        Settings changed;
        loadSettingsWithoutFile(changed);
        const std::optional<std::string> reason = saveSettings(changed, file_);
        ASSERT_TRUE(reason.has_value());
        EXPECT_FALSE(reason->empty());
        EXPECT_EQ(readWholeFile(file_), earlierText_);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
    }

    // Members are initialised in this order, and file_ is built from dir_, so dir_ must stay
    // first.
    const TempDir dir_;
    const fs::path file_ = dir_.path() / "zentavo.conf";
    const std::string earlierText_ = settingsFileText(earlier());
};

// Folder permissions do not stop root, so root runs the save as the user "nobody".
class OrdinaryUser {
  public:
    // Only the effective user changes; the real user stays root, which is what allows the switch
    // back. The check is an EXPECT because an ASSERT returns from its function, which a
    // constructor does not permit.
    OrdinaryUser() : wasRoot_(::geteuid() == 0) {
        if (wasRoot_) {
            constexpr uid_t kNobody = 65534;
            EXPECT_EQ(::seteuid(kNobody), 0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
    // Runs at the end of the test body, before the fixture removes its folder, so the removal
    // happens as root again.
    ~OrdinaryUser() {
        if (wasRoot_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }

  private:
    bool wasRoot_;
};

TEST_F(FailedSave, InADirectoryThatCannotBeWritten) {
    using fs::perms;
    // Everyone may list and enter the folder but nobody may create files in it. The read rights
    // matter as well, since the checks after the failed save read the folder and the file as the
    // other user. The rights must change before the switch, because only the owner or root may set
    // them.
    fs::permissions(dir_.path(), perms::owner_read | perms::owner_exec | perms::group_read |
                                     perms::group_exec | perms::others_read | perms::others_exec);
    const OrdinaryUser user;
    expectSaveFailsAndKeepsTheEarlierFile();
}

TEST_F(FailedSave, WhenTheBytesCannotBeWritten) {
    // Eight bytes are far fewer than the settings text needs, so the save starts to write and then
    // fails partway.
    const FileSizeLimit limit(8);
    expectSaveFailsAndKeepsTheEarlierFile();
}

TEST(saveSettings, SaysWhyWhenTheFolderIsMissing) {
    const TempDir dir;
    // A save must not create the missing parent folder; it reports a reason instead.
    const auto reason = saveSettings(earlier(), dir.path() / "missing" / "zentavo.conf");
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->empty());
}

}  // namespace
}  // namespace zentavo
