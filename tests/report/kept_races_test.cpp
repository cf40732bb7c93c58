/*
 * Checks that finished races are kept as report files and read back from their folder. The tests
 * write through keepRace into a temporary folder, compare the file with what reportText gives for
 * the same race, and read the folder again with readKeptRaces or a single text with parseKeptRace.
 * Files that are no kept race have to be reported by name and left unchanged.
 */
#include "report/kept_races.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using testing::TemporaryFolder;

// Binary mode keeps the bytes as they are on disk, line ends included. A file that cannot be
// opened gives an empty text.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lap 3 is left out, as after a deletion, so a reader that numbered laps by position would be
// caught. The times have one, two and no decimals.
const FinishedRace kRace{{"Kestrow Park", "Marvask", "2026/12/22  14:05:09"},
                         {{"1", "12.3"}, {"2", "11.98"}, {"4", "13"}}};

TEST(KeptRacesTest, TheFoldersFollowTheXdgRule) {
    EXPECT_EQ(keptRacesFolder("/data", "/home/u"), fs::path("/data/zentavo/races"));
    // The XDG rule has relative paths ignored, so this falls back to the home folder just as an
    // unset variable does.
    EXPECT_EQ(keptRacesFolder("relative", "/home/u"),
              fs::path("/home/u/.local/share/zentavo/races"));
    EXPECT_EQ(keptRacesFolder(nullptr, "/home/u"), fs::path("/home/u/.local/share/zentavo/races"));
    EXPECT_EQ(keptRacesFolder(nullptr, nullptr), std::nullopt);
}

// The second argument tells races of one second apart and shows in the name only from 2 on.
// Slashes and leading dots do not survive, so a date read from elsewhere cannot lead out of the
// folder.
TEST(KeptRacesTest, ARaceIsNamedByItsDateAndTime) {
    EXPECT_EQ(keptRaceFileName("2026/12/22  14:05:09", 1), "2026-12-22_14-05-09.txt");
    EXPECT_EQ(keptRaceFileName("2026/12/22  14:05:09", 3), "2026-12-22_14-05-09_3.txt");
    EXPECT_EQ(keptRaceFileName("../x/y", 1), "x-y.txt");
    EXPECT_EQ(keptRaceFileName("", 1), "race.txt");
}

// Written as File > Save writes it; kept again, it is not kept twice; another race of the same
// second takes a name of its own.
TEST(KeptRacesTest, ARaceIsKeptWholeOnceInTheReportFormat) {
    const TemporaryFolder folder;
    // Neither of the two folders exists yet; keepRace has to make both.
    const fs::path races = folder.path() / "zentavo" / "races";
    const KeptRaceWrite first = keepRace(races, kRace);
    ASSERT_THAT(first.failure, IsEmpty());
    EXPECT_EQ(first.file, races / "2026-12-22_14-05-09.txt");
    EXPECT_EQ(fileText(first.file), reportText(kRace.details, kRace.laps));
    // Only the owner may enter the folder. The mask leaves out the set-id and sticky bits, which a
    // parent folder can pass on.
    EXPECT_EQ(fs::status(races).permissions() & fs::perms::all, fs::perms::owner_all);

    EXPECT_EQ(keepRace(races, kRace).file, first.file);
    // Same date but one lap fewer, so the first name is taken by different contents. Keeping it
    // again has to find the copy under _2 instead of going on to _3.
    FinishedRace other = kRace;
    other.laps.pop_back();
    EXPECT_EQ(keepRace(races, other).file, races / "2026-12-22_14-05-09_2.txt");
    EXPECT_EQ(keepRace(races, other).file, races / "2026-12-22_14-05-09_2.txt");
    EXPECT_EQ(std::distance(fs::directory_iterator(races), fs::directory_iterator()), 2);

    const KeptRacesRead read = readKeptRaces(races);
    ASSERT_THAT(read.races, SizeIs(2));
    EXPECT_THAT(read.skipped, IsEmpty());
}

TEST(KeptRacesTest, AReportReadsBackWithItsDetailsAndLaps) {
    const std::optional<KeptRace> race = parseKeptRace(reportText(kRace.details, kRace.laps));
    ASSERT_TRUE(race);
    EXPECT_EQ(race->details, kRace.details);
    ASSERT_THAT(race->laps, SizeIs(3));
    // Times become whole hundredths, with missing decimals counted as zeros: 12.3 gives 1230 and
    // 13 gives 1300.
    EXPECT_EQ(race->laps[0].hundredths, 1230);
    EXPECT_EQ(race->laps[1].hundredths, 1198);
    EXPECT_EQ(race->laps[2].number, "4");
    EXPECT_EQ(race->laps[2].hundredths, 1300);
    EXPECT_FALSE(parseKeptRace("no report\r\n"));
}

TEST(KeptRacesTest, FilesThatAreNoKeptRaceAreSkippedNamedAndLeftAsTheyAre) {
    const TemporaryFolder folder;
    ASSERT_THAT(keepRace(folder.path(), kRace).failure, IsEmpty());
    const auto write = [&folder](const std::string& name, const std::string& bytes) {
        std::ofstream(folder.path() / name, std::ios::binary) << bytes;
    };
    // The letters in front fix the order of the names, on which the indexes into skipped below
    // rely.
    write("a-empty.txt", "");
    write("b-notes.txt", "shopping list\n");
    // One byte more than the limit.
    write("c-huge.txt", std::string(kKeptRaceReadLimit + 1, ' '));
    // Opening a pipe for reading normally waits for a writer, so a reader that simply opened what
    // it found would hang here.
    ASSERT_EQ(::mkfifo((folder.path() / "d-fifo.txt").c_str(), 0600), 0);
    // Hidden files and other endings are passed over without a word, which is why four files are
    // skipped and not six.
    write(".hidden.txt", "ignored");
    write("other.csv", "ignored");

    const KeptRacesRead read = readKeptRaces(folder.path());
    ASSERT_THAT(read.races, SizeIs(1));
    ASSERT_THAT(read.skipped, SizeIs(4));
    EXPECT_THAT(read.skipped[0].text(), HasSubstr("a-empty.txt: It is empty."));
    EXPECT_THAT(read.skipped[1].text(), HasSubstr("b-notes.txt: It is no lap report."));
    EXPECT_THAT(read.skipped[2].text(), HasSubstr("c-huge.txt: It is larger than 16 MiB."));
    EXPECT_THAT(read.skipped[3].text(), HasSubstr("d-fifo.txt: It is a pipe"));
    EXPECT_EQ(fileText(folder.path() / "b-notes.txt"), "shopping list\n");
    EXPECT_EQ(fs::file_size(folder.path() / "c-huge.txt"), kKeptRaceReadLimit + 1);

    // A folder that does not exist yet is no failure: it just holds no races.
    EXPECT_THAT(readKeptRaces(folder.path() / "none").skipped, IsEmpty());
}

TEST(KeptRacesTest, AFolderThatCannotBeMadeIsTheFailure) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.makeUnwritable());
    const KeptRaceWrite write = keepRace(folder.path() / "races", kRace);
    // Write access comes back before the result is checked.
    folder.makeWritable();
    EXPECT_THAT(write.failure, HasSubstr((folder.path() / "races").string()));
}

}  // namespace
}  // namespace zentavo
