/*
 * Builds small folder trees in a temporary folder and checks which voice folder the program finds
 * in them. The BundledVoiceTest cases ask bundledVoiceFolder for one language: beside the program
 * first, then under share/zentavo of the same prefix. The FirstStartVoiceTest cases ask
 * firstStartVoiceFolder, which answers only while there is no settings file and picks the voice by
 * locale.
 */
#include "common/install_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;

using TempFolder = testing::TemporaryFolder;

void makeFolders(const fs::path& root, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        fs::create_directories(root / folder);
    }
}

struct VoiceCase {
    const char* name;
    std::vector<std::string> folders;  // made under the root
    const char* program;               // the program's folder, under the root
    std::optional<const char*> found;  // the Japanese voice found, under the root
};

class BundledVoiceTest : public ::testing::TestWithParam<VoiceCase> {};

// Expected paths are built from the same root as the input, so a voice found elsewhere on the
// machine fails the comparison.
TEST_P(BundledVoiceTest, FindsTheVoiceBesideTheProgram) {
    const VoiceCase& testCase = GetParam();
    const TempFolder root;
    makeFolders(root.path(), testCase.folders);
    const auto found = bundledVoiceFolder(root.path() / testCase.program, "ja");
    if (testCase.found) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, root.path() / *testCase.found);
    } else {
        // The message is evaluated only when the comparison fails, and then found does hold a
        // path, so reading it here is valid.
        EXPECT_EQ(found, std::nullopt) << found->string();
    }
}

// The last argument turns each case's name into part of the test's name, so the names must differ
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BundledVoiceTest,
    ::testing::Values(
        VoiceCase{"BuildTree", {"build/voices/ja", "build/voices/en"}, "build", "build/voices/ja"},
        VoiceCase{"Installed",
                  {"usr/bin", "usr/share/zentavo/voices/ja"},
                  "usr/bin",
                  "usr/share/zentavo/voices/ja"},
        // A copied or unpacked installation under any prefix finds its own voice.
        VoiceCase{"Relocated",
                  {"opt/z/bin", "opt/z/share/zentavo/voices/ja", "usr/share/zentavo/voices/ja"},
                  "opt/z/bin",
                  "opt/z/share/zentavo/voices/ja"},
        VoiceCase{"BuildTreeFirst", {"p/voices/ja", "share/zentavo/voices/ja"}, "p", "p/voices/ja"},
        VoiceCase{
            "OnlyEnglish", {"usr/bin", "usr/share/zentavo/voices/en"}, "usr/bin", std::nullopt},
        VoiceCase{"Nothing", {"usr/bin"}, "usr/bin", std::nullopt},
        VoiceCase{"NoSuchProgramFolder", {}, "gone/bin", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share this suite name because the cases above run as Layouts/BundledVoiceTest.
TEST(BundledVoiceTest, AFileNamedLikeTheVoiceIsNoVoice) {
    const TempFolder root;
    makeFolders(root.path(), {"bin/voices"});
    std::ofstream(root.path() / "bin/voices/ja") << "not a folder";
    EXPECT_EQ(bundledVoiceFolder(root.path() / "bin", "ja"), std::nullopt);
}

// The voice is linked in under share, yet the answer is the link's target, packs/ja. The
// comparison needs root.path() itself to be free of links.
TEST(BundledVoiceTest, GivesTheRealPathOfALinkedVoice) {
    const TempFolder root;
    makeFolders(root.path(), {"bin", "packs/ja", "share/zentavo/voices"});
    fs::create_directory_symlink(root.path() / "packs/ja", root.path() / "share/zentavo/voices/ja");
    EXPECT_EQ(bundledVoiceFolder(root.path() / "bin", "ja"), root.path() / "packs/ja");
}

// The first start is the start without a settings file of any kind at that name.
TEST(FirstStartVoiceTest, OnlyWithoutASettingsFile) {
    const TempFolder root;
    // The config folder has to exist already, as std::ofstream makes a file but not its parent
    // folders.
    makeFolders(root.path(), {"bin/voices/ja", "config"});
    const fs::path program = root.path() / "bin";
    const fs::path settings = root.path() / "config/zentavo.conf";

    EXPECT_EQ(firstStartVoiceFolder(settings, program, "ja_JP"), root.path() / "bin/voices/ja");

    std::ofstream(settings) << "";  // even an empty file holds the user's choice
    EXPECT_EQ(firstStartVoiceFolder(settings, program, "ja_JP"), std::nullopt);

    fs::remove(settings);
    // The link points at nothing, so a check that follows links, as fs::exists does, would report
    // no file. The name is taken all the same, and this must not count as a first start.
    fs::create_symlink(root.path() / "nowhere", settings);
    EXPECT_EQ(firstStartVoiceFolder(settings, program, "ja_JP"), std::nullopt);

    // No settings file has this name, so it is a first start; the empty answer comes from the
    // missing program folder.
    EXPECT_EQ(firstStartVoiceFolder(root.path() / "config/other.conf", root.path() / "gone", "ja"),
              std::nullopt);
}

// The first start opens at the voice of the desktop's language.
TEST(FirstStartVoiceTest, PicksTheVoiceOfTheDesktopsLanguage) {
    const TempFolder root;
    makeFolders(root.path(), {"bin/voices/ja", "bin/voices/en"});
    const fs::path program = root.path() / "bin";
    const fs::path settings = root.path() / "zentavo.conf";
    // Only the language part of the locale counts: ja_JP and ja both give ja. Other languages, C
    // and an empty locale fall back to en.
    const struct {
        const char* locale;
        const char* voice;
    } cases[] = {{"ja_JP", "ja"}, {"ja", "ja"}, {"de_DE", "en"},
                 {"en_GB", "en"}, {"C", "en"},  {"", "en"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(firstStartVoiceFolder(settings, program, c.locale), program / "voices" / c.voice);
    }
    // Without the English voice, the Japanese one still gives a program that speaks.
    fs::remove(program / "voices/en");
    EXPECT_EQ(firstStartVoiceFolder(settings, program, "de_DE"), program / "voices/ja");
}

}  // namespace
}  // namespace zentavo
