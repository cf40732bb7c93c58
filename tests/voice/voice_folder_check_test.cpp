/*
 * Checks what checkVoiceFolder finds in a directory and how voiceFolderCheckText words it. Most
 * cases sit in one table: each lays out files in a fresh temporary folder, returns the path to
 * check, and states the expected state, count and text. Cases that depend on file permissions or
 * on a named pipe have tests of their own. The files hold four bytes and no sound, so what counts
 * is that a readable regular file stands under the right name.
 */
#include "voice/voice_folder_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/temporary_folder.h"
#include "voice/clip_catalogue.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using State = VoiceFolderCheck::State;

// A temporary folder where a test lays out clip files.
struct Folder : testing::TemporaryFolder {
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before a check can look for it.
    void touch(const std::string& name) const { std::ofstream(path() / name) << "RIFF"; }
};

// Pads to three digits and puts the suffix before the extension: 75 with "-3" gives "075-3.wav".
// The 16 bytes fit three digits and a short suffix; snprintf would cut a longer name.
std::string clipFile(int number, const char* suffix = "") {
    char name[16];
    std::snprintf(name, sizeof name, "%03d%s.wav", number, suffix);
    return name;
}

// Lays out the 53 clips a complete voice needs. With a suffix, each is there only under that
// alternate name.
void putWholeVoice(const Folder& folder, const char* suffix = "") {
    for (const CatalogueClip& clip : completeVoiceClips()) {
        folder.touch(clipFile(clip.number, suffix));
    }
}

// One row of the table. The text is compared in full, so a change of wording in
// voiceFolderCheckText has to be made in the rows too.
struct FolderCase {
    const char* name;
    // Fills the folder and returns the wave directory to check.
    std::function<std::string(const Folder&)> prepare;
    State state;
    int present;
    const char* text;
};

TEST(VoiceFolderCheckTest, SaysWhatAFolderHoldsOfTheVoice) {
    const FolderCase cases[] = {
        {"complete",
         [](const Folder& folder) {
             putWholeVoice(folder);
             // Clip 113 is neither one of the 53 nor an extra call, so like the text file it must
             // change no count.
             folder.touch("113.wav");
             folder.touch("notes.txt");
             return folder.path().string();
         },
         State::Complete, 53, "53 of 53 clips; extra calls: 0 of 8"},
        {"complete, with every call and whole number",
         [](const Folder& folder) {
             putWholeVoice(folder);
             for (const CatalogueClip& clip : extraCallClips()) {
                 folder.touch(clipFile(clip.number));
             }
             // Whole numbers are optional: they leave the state and the count of 53 alone, and the
             // text mentions them only in the rows where some are present.
             for (int value = 0; value < kWholeNumberCount; ++value) {
                 folder.touch(clipFile(wholeNumberClip(value)));
             }
             return folder.path().string();
         },
         State::Complete, 53, "53 of 53 clips; extra calls: 8 of 8; whole numbers: 100 of 100"},
        {"some calls and whole numbers, one clip missing",
         [](const Folder& folder) {
             putWholeVoice(folder);
             fs::remove(folder.path() / clipFile(72));
             // Three extra calls (120, 122, 127) and two whole numbers (200, 215). Alternate 121-3
             // below brings the calls to 4, so alternates count for optional clips too.
             for (const int number : {120, 122, 127, 200, 215}) {
                 folder.touch(clipFile(number));
             }
             folder.touch(clipFile(121, "-3"));
             return folder.path().string();
         },
         State::Incomplete, 52, "missing 072; extra calls: 4 of 8; whole numbers: 2 of 100"},
        {"six missing",
         [](const Folder& folder) {
             putWholeVoice(folder);
             // Six missing clips leave 47; the text names the first two and sums up the other
             // four.
             for (const int number : {75, 90, 106, 110, 114, 115}) {
                 fs::remove(folder.path() / clipFile(number));
             }
             return folder.path().string();
         },
         State::Incomplete, 47, "missing 075, 090 and 4 more; extra calls: 0 of 8"},
        {"three missing",
         [](const Folder& folder) {
             putWholeVoice(folder);
             // Three missing clips are still named in full; "and 1 more" is not used.
             for (const int number : {10, 73, 115}) {
                 fs::remove(folder.path() / clipFile(number));
             }
             return folder.path().string();
         },
         State::Incomplete, 50, "missing 010, 073 and 115; extra calls: 0 of 8"},
        {"two missing",
         [](const Folder& folder) {
             putWholeVoice(folder);
             fs::remove(folder.path() / clipFile(72));
             fs::remove(folder.path() / clipFile(78));
             return folder.path().string();
         },
         State::Incomplete, 51, "missing 072 and 078; extra calls: 0 of 8"},
        {"one missing, a folder and a link to nothing under its names",
         [](const Folder& folder) {
             putWholeVoice(folder);
             fs::remove(folder.path() / clipFile(91));
             // Neither entry is a regular file: one is a directory under the plain name, the other
             // a link whose target does not exist under an alternate name.
             fs::create_directory(folder.path() / "091.wav");
             fs::create_symlink(folder.path() / "nowhere.wav", folder.path() / "091-1.wav");
             return folder.path().string();
         },
         State::Incomplete, 52, "missing 091; extra calls: 0 of 8"},
        {"alternates only, from 1 to 7",
         [](const Folder& folder) {
             int alternate = 0;
             for (const CatalogueClip& clip : completeVoiceClips()) {
                 // Suffixes cycle from -1 to -7, so the eighth clip gets -1 again and every
                 // allowed alternate is used.
                 const std::string suffix = "-" + std::to_string(alternate % 7 + 1);
                 folder.touch(clipFile(clip.number, suffix.c_str()));
                 ++alternate;
             }
             return folder.path().string();
         },
         State::Complete, 53, "53 of 53 clips; extra calls: 0 of 8"},
        {"an eighth alternate is not looked for",
         [](const Folder& folder) {
             putWholeVoice(folder);
             fs::remove(folder.path() / clipFile(12));
             // Alternates end at 7, as in the player's own search, so this file leaves clip 012
             // missing.
             folder.touch(clipFile(12, "-8"));
             return folder.path().string();
         },
         State::Incomplete, 52, "missing 012; extra calls: 0 of 8"},
        {"empty folder", [](const Folder& folder) { return folder.path().string(); },
         State::Incomplete, 0, "missing 010, 011 and 51 more; extra calls: 0 of 8"},
        {"a file, not a folder",
         [](const Folder& folder) {
             folder.touch("075.wav");
             return (folder.path() / "075.wav").string();
         },
         State::NotAFolder, 0, "not a folder"},
        {"a folder that has gone",
         [](const Folder& folder) { return (folder.path() / "gone").string(); }, State::NotAFolder,
         0, "not a folder"},
        {"below a file",
         [](const Folder& folder) {
             // The path runs through a regular file, so nothing can exist there; it counts as no
             // folder rather than as an unreadable one.
             folder.touch("075.wav");
             return (folder.path() / "075.wav" / "voice").string();
         },
         State::NotAFolder, 0, "not a folder"},
        {"empty path", [](const Folder&) { return std::string(); }, State::NotAFolder, 0,
         "not a folder"},
        {"unreadable: a link that loops",
         [](const Folder& folder) {
             // The link points to itself, so resolving it fails with an error other than "not
             // found". That is what separates Unreadable from NotAFolder.
             fs::create_directory_symlink(folder.path() / "loop", folder.path() / "loop");
             return (folder.path() / "loop").string();
         },
         State::Unreadable, 0, "the folder cannot be read"},
    };
    for (const FolderCase& each : cases) {
        SCOPED_TRACE(each.name);
        // A new folder for each row keeps files from leaking between cases; it has to outlive the
        // check, which reads the disk.
        const Folder folder;
        const VoiceFolderCheck check = checkVoiceFolder(each.prepare(folder));
        EXPECT_EQ(check.state, each.state);
        EXPECT_EQ(check.present, each.present);
        EXPECT_EQ(check.total, 53);
        // Holds for the failed states too: with no folder to read, present is 0 and all 53 clips
        // are listed as missing.
        EXPECT_EQ(check.present + static_cast<int>(check.missing.size()), 53);
        EXPECT_EQ(voiceFolderCheckText(check), each.text);
    }
}

// Permissions do not stop root, so these cases need an ordinary user.
TEST(VoiceFolderCheckTest, CountsNoClipThatCannotBeReadAndNoFolderThatCannotBeSearched) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    const Folder folder;
    putWholeVoice(folder);
    // The file still exists but cannot be opened for reading, so it must count as missing.
    fs::permissions(folder.path() / clipFile(75), fs::perms::none);
    EXPECT_EQ(voiceFolderCheckText(checkVoiceFolder(folder.path().string())),
              "missing 075; extra calls: 0 of 8");
    // Read without execute permission lets the names be listed but no entry be reached, so the
    // whole folder is unreadable rather than 53 clips missing.
    fs::permissions(folder.path(), fs::perms::owner_read);
    EXPECT_EQ(checkVoiceFolder(folder.path().string()).state, State::Unreadable);
}

TEST(VoiceFolderCheckTest, ANamedPipeUnderAClipsNameIsNoClipAndIsNotOpened) {
    const Folder folder;
    putWholeVoice(folder);
    fs::remove(folder.path() / clipFile(77));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // check that opened it would hang instead of reporting 077 missing.
    ASSERT_EQ(::mkfifo((folder.path() / clipFile(77)).c_str(), 0600), 0);
    EXPECT_EQ(voiceFolderCheckText(checkVoiceFolder(folder.path().string())),
              "missing 077; extra calls: 0 of 8");
}

}  // namespace
}  // namespace zentavo
