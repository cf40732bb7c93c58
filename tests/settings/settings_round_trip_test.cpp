#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/atomic_file.h"
#include "settings/settings_file.h"
#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

Settings savedSettings(const std::string& circuitName, const std::string& driverName) {
    Settings settings;
    loadSettingsWithoutFile(settings);
    settings.waveDir = "/home/ann/voices";
    settings.targetLapTime = 12.5F;
    settings.raceTime = 450;
    settings.circuitName = circuitName;
    settings.driverName = driverName;
    return settings;
}

// Whatever a name box can hold (32,767 UTF-16 units) is written so that the next start reads
// it back, Japanese and characters beyond the BMP included.
TEST(SettingsRoundTrip, EveryNameADialogBoxHoldsReadsBack) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"22,000 Japanese characters", repeated("山", 22'000)},
        {"a full box of Japanese", repeated("田", 32'767)},
        {"a full box of emoji (two units each)", repeated("🏁", 16'383)},
        {"a full box of ASCII", std::string(32'767, 'k')},
        {"quotes, commas and trailing spaces", "Hill \"East\", Loop  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Settings written = savedSettings(c.text, c.text);
        const testing::TemporaryFolder folder;
        const fs::path file = folder.path() / "zentavo.conf";

        ASSERT_EQ(saveSettings(written, file), std::nullopt);
        Settings read;
        loadSettings(read, file);

        EXPECT_EQ(read.circuitName, written.circuitName);
        EXPECT_EQ(read.driverName, written.driverName);
        EXPECT_EQ(read, written);
    }
}

// A line that could not be read back is refused before anything is written, so the file of the
// last good save stays and the user learns which field is at fault.
TEST(SettingsRoundTrip, ALineThatWouldNotReadBackIsRefusedWithTheField) {
    const struct {
        const char* name;
        Settings settings;
        const char* reason;
    } cases[] = {
        {"driver name over the cap",
         savedSettings("Kestrow Park", std::string(kSettingsLineCap + 1, 'x')), "driver name"},
        {"circuit name with a line break", savedSettings("Hill Track\nEast Loop", "Ann"),
         "circuit name"},
        {"wave directory with a carriage return",
         [] {
             Settings settings = savedSettings("Kestrow Park", "Ann");
             settings.waveDir = "/voices\rja";
             return settings;
         }(),
         "wave file directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TemporaryFolder folder;
        const fs::path file = folder.path() / "zentavo.conf";
        const std::string earlier = settingsFileText(savedSettings("Earlier", "Ann"));
        ASSERT_EQ(writeFileAtomically(file, earlier), std::nullopt);

        const auto failure = saveSettings(c.settings, file);

        ASSERT_TRUE(failure.has_value());
        EXPECT_THAT(*failure, HasSubstr(c.reason));
        EXPECT_EQ(readWholeFile(file), earlier);
    }
}

// Runs |load| in a child process that a watchdog ends should it block, so that a read that
// hangs fails this test instead of stalling the suite.
bool finishesWithoutBlocking(const std::function<bool()>& load) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        ::_exit(load() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A FIFO, a device or a folder named zentavo.conf is never opened for reading: the settings
// fall back as for a file that cannot be read, and nothing waits for a writer.
TEST(SettingsRoundTrip, FilesThatAreNotRegularFallBackWithoutBlocking) {
    const testing::TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path linkToFifo = folder.path() / "zentavo.conf";
    fs::create_symlink(fifo, linkToFifo);
    fs::create_directory(folder.path() / "folder.conf");
    for (const fs::path& file : {fifo, linkToFifo, fs::path("/dev/zero"), fs::path("/dev/null"),
                                 folder.path() / "folder.conf"}) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(finishesWithoutBlocking([&file] {
            Settings settings;
            settings.waveDir = "/earlier/voices";
            loadSettings(settings, file);
            Settings expected;
            expected.waveDir = "/earlier/voices";
            loadSettingsWithoutFile(expected);
            return settings == expected;
        }));
    }
}

}  // namespace
}  // namespace zentavo
