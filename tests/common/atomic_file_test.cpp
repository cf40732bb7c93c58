#include "common/atomic_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

mode_t permissionBits(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_mode & 07777;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(AtomicFile, KeepsThePermissionBitsOfTheFileItReplaces) {
    for (const mode_t mode : {0600, 0640, 0644, 0660, 0604}) {
        SCOPED_TRACE(mode);
        const testing::TemporaryFolder folder;
        const fs::path file = folder.path() / "zentavo.conf";
        writeText(file, "old\r\n");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);

        EXPECT_EQ(writeFileAtomically(file, "new\r\n"), std::nullopt);

        EXPECT_EQ(readWholeFile(file), "new\r\n");
        EXPECT_EQ(permissionBits(file), mode);
    }
}

TEST(AtomicFile, WritesThroughSymbolicLinksToTheFileTheyName) {
    const testing::TemporaryFolder folder;
    fs::create_directories(folder.path() / "dotfiles");
    const fs::path real = folder.path() / "dotfiles" / "zentavo.conf";
    writeText(real, "old\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // A relative link to a relative link, as a dotfiles folder makes them.
    fs::create_symlink("dotfiles/zentavo.conf", folder.path() / "middle.conf");
    fs::create_symlink("middle.conf", folder.path() / "zentavo.conf");
    // A link whose file is not there yet.
    fs::create_symlink("dotfiles/report.txt", folder.path() / "report.txt");

    EXPECT_EQ(writeFileAtomically(folder.path() / "zentavo.conf", "new\r\n"), std::nullopt);
    EXPECT_EQ(writeFileAtomically(folder.path() / "report.txt", "laps\r\n"), std::nullopt);

    EXPECT_TRUE(fs::is_symlink(folder.path() / "zentavo.conf"));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "middle.conf"));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "report.txt"));
    EXPECT_EQ(readWholeFile(real), "new\r\n");
    EXPECT_EQ(permissionBits(real), 0600);
    EXPECT_EQ(readWholeFile(folder.path() / "dotfiles" / "report.txt"), "laps\r\n");
    EXPECT_EQ(namesIn(folder.path() / "dotfiles"),
              (std::set<std::string>{"zentavo.conf", "report.txt"}));
}

// Root may write any file, but a file that nobody may write is one its user protected; it
// stays, for root as for anyone.
TEST(AtomicFile, RefusesAWriteProtectedFileAndSaysSo) {
    const testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "race.txt";
    writeText(file, "kept\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    const auto failure = writeFileAtomically(file, "new\r\n");

    ASSERT_TRUE(failure.has_value());
    EXPECT_THAT(*failure, HasSubstr("write-protected"));
    EXPECT_EQ(readWholeFile(file), "kept\r\n");
    EXPECT_EQ(permissionBits(file), 0444);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"race.txt"});
}

TEST(AtomicFile, RefusesToReplaceWhatIsNoRegularFile) {
    const testing::TemporaryFolder folder;
    const fs::path fifo = folder.path() / "zentavo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(folder.path() / "race.txt");

    EXPECT_TRUE(writeFileAtomically(fifo, "new\r\n").has_value());
    EXPECT_TRUE(writeFileAtomically(folder.path() / "race.txt", "new\r\n").has_value());

    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder.path() / "race.txt"));
}

// The temporary name does not grow with the target's, so a name at the file system's limit
// saves as any other.
TEST(AtomicFile, SavesUnderTheLongestNamesTheFileSystemTakes) {
    const testing::TemporaryFolder folder;
    for (const std::size_t length : {241, 250, 255}) {
        SCOPED_TRACE(length);
        const fs::path file = folder.path() / (std::string(length - 4, 'r') + ".txt");

        EXPECT_EQ(writeFileAtomically(file, "laps\r\n"), std::nullopt);
        EXPECT_EQ(readWholeFile(file), "laps\r\n");
    }
    EXPECT_EQ(namesIn(folder.path()).size(), 3U);
}

// Kills a save of |file| by a signal in the middle of writing, as a crash or a kill would: the
// file size limit makes the write raise SIGXFSZ.
void saveKilledHalfway(const fs::path& file) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit fourBytes{4, 4};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &fourBytes);
        static_cast<void>(writeFileAtomically(file, "more than four bytes\r\n"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
}

TEST(AtomicFile, AGoodSaveRemovesTheTemporaryFilesAKilledSaveLeft) {
    const testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "zentavo.conf";
    writeText(file, "old\r\n");
    saveKilledHalfway(file);
    saveKilledHalfway(file);
    std::set<std::string> leftovers = namesIn(folder.path());
    leftovers.erase("zentavo.conf");
    ASSERT_EQ(leftovers.size(), 2U);
    for (const std::string& name : leftovers) {
        EXPECT_TRUE(isTemporaryNameOf(name, "zentavo.conf")) << name;
        EXPECT_LE(name.size(), 32U) << name;
    }
    EXPECT_EQ(readWholeFile(file), "old\r\n");
    // What an older version left, another file's leftovers and the user's own files.
    const std::set<std::string> others = {".race.txt.4242.0.tmp", "notes.tmp", ".zentavo.conf.tmp"};
    writeText(folder.path() / ".zentavo.conf.4242.0.tmp", "half a file");
    saveKilledHalfway(folder.path() / "race.txt");
    for (const std::string& name : others) {
        writeText(folder.path() / name, "kept");
    }
    // A save in progress in another process holds its temporary file locked.
    const std::string busy = *leftovers.begin();
    fs::rename(folder.path() / busy, folder.path() / "busy");
    const int busyFd = ::open((folder.path() / "busy").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);
    fs::rename(folder.path() / "busy", folder.path() / busy);

    EXPECT_EQ(writeFileAtomically(file, "new\r\n"), std::nullopt);
    ::close(busyFd);

    std::set<std::string> expected = others;
    expected.insert({"zentavo.conf", busy});
    std::set<std::string> found = namesIn(folder.path());
    // race.txt's killed save left its own temporary file, which only a save of race.txt removes.
    EXPECT_EQ(
        std::erase_if(found,
                      [](const std::string& name) { return isTemporaryNameOf(name, "race.txt"); }),
        1U);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(readWholeFile(file), "new\r\n");
}

}  // namespace
}  // namespace zentavo
