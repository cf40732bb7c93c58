/*
 * Checks where the user's settings file lives and how its folder comes into being. A table of
 * environments drives the path rule, and temporary folders put the folder making to work on a real
 * file system. The last test covers the path in use, which is state that outlives a single call,
 * so that test has to set it back when it is done.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using TempFolder = testing::TemporaryFolder;

// A null pointer stands for a variable that is not set, while "" is one that is set but empty.
struct SettingsFileCase {
    const char* name;
    const char* xdgConfigHome;
    const char* home;
    std::optional<const char*> file;
};

class UserSettingsFileTest : public ::testing::TestWithParam<SettingsFileCase> {};

TEST_P(UserSettingsFileTest, FollowsTheXdgRule) {
    const SettingsFileCase& testCase = GetParam();
    const auto file = userSettingsFile(testCase.xdgConfigHome, testCase.home);
    if (testCase.file) {
        EXPECT_EQ(file, fs::path(*testCase.file));
    } else {
        EXPECT_EQ(file, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, UserSettingsFileTest,
    ::testing::Values(SettingsFileCase{"ConfigHomeSet", "/home/ann/cfg", "/home/ann",
                                       "/home/ann/cfg/zentavo/zentavo.conf"},
                      SettingsFileCase{"ConfigHomeUnset", nullptr, "/home/ann",
                                       "/home/ann/.config/zentavo/zentavo.conf"},
                      SettingsFileCase{"ConfigHomeEmpty", "", "/home/ann",
                                       "/home/ann/.config/zentavo/zentavo.conf"},
                      // A relative XDG_CONFIG_HOME is invalid and ignored.
                      SettingsFileCase{"ConfigHomeRelative", "cfg", "/home/ann",
                                       "/home/ann/.config/zentavo/zentavo.conf"},
                      SettingsFileCase{"OnlyConfigHome", "/cfg", nullptr,
                                       "/cfg/zentavo/zentavo.conf"},
                      SettingsFileCase{"NoHome", nullptr, nullptr, std::nullopt},
                      SettingsFileCase{"RelativeHome", "", "ann", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeSettingsFolderTest, MakesEveryMissingFolderPrivate) {
    const TempFolder root;
    const fs::path file = root.path() / "home/.config/zentavo/zentavo.conf";
    EXPECT_EQ(makeSettingsFolder(file), std::nullopt);
    // Only the root exists beforehand, so several levels are made in one call. The mask covers the
    // group and other bits: a folder of mode 0755 would leave 0055 here and fail, while 0700
    // leaves none.
    for (const fs::path& folder :
         {root.path() / "home/.config/zentavo", root.path() / "home/.config"}) {
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(fs::status(folder).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << folder;
    }
    EXPECT_FALSE(fs::exists(file));  // the file itself is made by the dialog's OK
    EXPECT_EQ(makeSettingsFolder(file), std::nullopt) << "a second start finds it there";
}

TEST(MakeSettingsFolderTest, ReportsAFileInTheWay) {
    const TempFolder root;
    // The stream is a temporary that closes at the end of this statement, so the file is on disk
    // before the call below.
    std::ofstream(root.path() / "config") << "a file";
    const auto failure = makeSettingsFolder(root.path() / "config/zentavo/zentavo.conf");
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("config"), std::string::npos) << *failure;
    // Here the file takes the place of the settings file's own folder; above it blocked a folder
    // one level higher.
    std::ofstream(root.path() / "zentavo") << "a file";
    EXPECT_TRUE(makeSettingsFolder(root.path() / "zentavo/zentavo.conf").has_value());
}

TEST(SettingsFileInUseTest, IsTheWorkingFoldersUntilChosen) {
    EXPECT_EQ(settingsFileInUse(), fs::path("zentavo.conf"));
    useSettingsFile("/home/ann/.config/zentavo/zentavo.conf");
    EXPECT_EQ(settingsFileInUse(), fs::path("/home/ann/.config/zentavo/zentavo.conf"));
    // The choice would otherwise last beyond this test, and a repeat in the same process would
    // fail its first expectation.
    useSettingsFile(std::string(kSettingsFileName));
}

}  // namespace
}  // namespace zentavo
