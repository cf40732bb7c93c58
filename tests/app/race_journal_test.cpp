/*
 * Checks that races written to a journal on disk can be rebuilt after a crash, and that a clean
 * end hands their laps to the keeper and leaves no file. A rig drives a lap timer whose journal
 * appends a line for an event; the tests parse the bytes, replay the entries into a fresh rig and
 * compare the lists. Crashes are played by cutting the bytes, killing a child process or
 * destroying a rig without quit(). Recovery then searches the folder for journals that no running
 * instance holds.
 */
#include "app/race_journal.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "support/race_rig.h"
#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using Kind = JournalEntry::Kind;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::RaceRig;
using ::testing::SizeIs;
using testing::TemporaryFolder;

// Collects finished races in memory. While |failing| is set it refuses a race and stores nothing,
// which leaves that race for a later recovery.
class KeptList final : public RaceKeeper {
  public:
    bool keep(const FinishedRace& race) override {
        if (failing) {
            return false;
        }
        races.push_back(race);
        return true;
    }
    std::vector<FinishedRace> races;
    bool failing = false;
};

std::string fileText(const fs::path& file) {
    // Binary mode, since the tests count and compare exact bytes. A file that cannot be opened
    // gives an empty text.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A rig whose lap timer writes its journal into |folder|.
struct JournalledRig : RaceRig {
    explicit JournalledRig(const fs::path& folder)
        : journal(
              folder, settings, kept, [this] { return nextDate(); },
              [this](const std::string& text) { warnings.push_back(text); }) {
        // The tab and the backslash put the escaping of texts to the test in the rig's journals
        // too.
        settings.circuitName = "Kawa\tsaki";
        settings.driverName = "Ann \\ Bo";
        timer.setJournal(&journal);
    }
    // Tests tell races apart by this date: the day ends in 1 for the first start and in 2 for the
    // second. It suits up to nine starts; a tenth would get a day of three digits.
    std::string nextDate() { return "2026/12/2" + std::to_string(++starts) + "  10:00:00"; }
    std::string journalBytes() const { return fileText(journal.file().path()); }

    // Declared before the journal, whose keeper and callbacks use these members: they exist when
    // it is built and outlive it when the rig is destroyed.
    int starts = 0;
    KeptList kept;
    std::vector<std::string> warnings;
    RaceJournal journal;
};

std::vector<JournalEntry> entriesOf(const std::string& bytes) {
    const JournalRead read = parseJournal(bytes);
    // Damage fails the test but does not stop it; the entries read up to that point are still
    // returned.
    EXPECT_THAT(read.damage, IsEmpty());
    return read.entries;
}

TEST(RaceJournalTest, EntriesReadBackAsTheyWereWritten) {
    // The texts hold what could upset a format of one line an entry: tab, line feed, carriage
    // return, backslash and bytes outside ASCII. The value 1e-7 would become 0 if it were written
    // with a few fixed decimals.
    const std::vector<JournalEntry> entries = {
        {Kind::Start, "2026/12/22  14:05:09", 0, 0, 0, 0, "Tab\there", "Line\nbreak\r"},
        {Kind::Lap, "", 1, 1234, 30.5F, 0, "Back\\slash", "\xe5\xb7\x9d"},
        {Kind::Lap, "", 2, 0, 1e-7F, 0, "", ""},
        {Kind::Delete, "", 0, 0, 0, 3, "", ""},
        {Kind::Stop, "", 0, 0, 0, 0, "a", "b"},
        {Kind::Clear, "", 0, 0, 0, 0, "a", "b"},
        {Kind::Restored, "", 0, 0, 0, 0, "a", "b"},
        {Kind::Quit, "", 0, 0, 0, 0, "a", "b"},
        {Kind::Kept, "", 0, 0, 0, 0, "", ""},
        {Kind::Adopted, "", 0, 0, 0, 0, "", ""},
    };
    // The header is a line too, so with ten entries the journal has 11 line breaks.
    std::string bytes = journalHeaderLine();
    for (const JournalEntry& entry : entries) {
        bytes += journalLine(entry);
    }
    const JournalRead read = parseJournal(bytes);
    EXPECT_EQ(read.entries, entries);
    EXPECT_THAT(read.damage, IsEmpty());
    EXPECT_FALSE(read.tornTail);
    // One line an entry, whatever its texts hold.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 11);
}

// Deleted laps, a lap under the short-lap rule, a limit changed in the middle, a second race
// after Stop, a Clear and a third race left open: the replay gives the same lists and figures.
TEST(RaceJournalTest, AReplayRebuildsTheListsAndFiguresExactly) {
    const TemporaryFolder folder;
    JournalledRig live(folder.path());
    live.settings.noCount = true;
    live.race({12 * RaceRig::kSecond, 2 * RaceRig::kSecond, 11'110'000, 40 * RaceRig::kSecond});
    // Changed while the race is running, so the laps before and after it are counted under
    // different limits.
    live.settings.averageLimit = "11.5";
    live.lap(10'990'000);
    live.deleteRow(1);
    live.timer.stop();
    live.race({9'500'000, 13'420'000, 9'490'000});
    live.deleteRow(0);
    live.timer.clear();
    live.race({15 * RaceRig::kSecond, 14'440'000, 16'010'000});
    live.deleteRow(1);
    live.timer.stop();

    // This rig is given neither noCount nor the average limit, so whatever the figures need from
    // them has to come out of the journal.
    RaceRig replayed;
    replayJournal(entriesOf(live.journalBytes()), replayed.timer, replayed.lists, replayed.view);
    EXPECT_EQ(replayed.view.list1, live.view.list1);
    EXPECT_EQ(replayed.view.list2, live.view.list2);
    EXPECT_EQ(replayed.view.list3, live.view.list3);
    EXPECT_EQ(replayed.view.captions, live.view.captions);
    EXPECT_EQ(replayed.timer.lapCount(), live.timer.lapCount());
    // The recorded session ended with stop(), so the replay must not leave a race running.
    EXPECT_TRUE(replayed.timer.waiting());
}

// Four starts give three kept races, because the one without laps is dropped and the second stop()
// adds nothing. Deleting row 1 of the laps 12, 13 and 14 leaves numbers 1 and 3: kept laps are not
// renumbered.
TEST(RaceJournalTest, ARaceEndsAtStopClearQuitAndTheNextStartWithItsListedLaps) {
    const TemporaryFolder folder;
    JournalledRig rig(folder.path());
    rig.race({12 * RaceRig::kSecond, 13 * RaceRig::kSecond, 14 * RaceRig::kSecond});
    rig.deleteRow(1);
    rig.settings.driverName = "Cy";  // a File > Save in the middle of the race changed it
    rig.timer.stop();
    rig.timer.stop();  // nothing more to keep
    rig.race({20 * RaceRig::kSecond});
    rig.timer.clear();
    rig.race({});  // a start without laps keeps nothing
    rig.timer.stop();
    rig.race({21 * RaceRig::kSecond});
    rig.journal.quit();

    ASSERT_THAT(rig.kept.races, SizeIs(3));
    // The driver's name is the one set at the end of the race, while the date is that of its
    // start.
    EXPECT_EQ(rig.kept.races[0], (FinishedRace{{"Kawa\tsaki", "Cy", "2026/12/21  10:00:00"},
                                               {{"1", "12"}, {"3", "14"}}}));
    EXPECT_EQ(rig.kept.races[1].laps, (std::vector<LapRow>{{"1", "20"}}));
    EXPECT_EQ(rig.kept.races[1].details.reportDate, "2026/12/22  10:00:00");
    EXPECT_EQ(rig.kept.races[2].laps, (std::vector<LapRow>{{"1", "21"}}));
    // A clean end leaves no journal behind.
    EXPECT_TRUE(rig.journal.file().path().empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_THAT(rig.warnings, IsEmpty());
}

TEST(RaceJournalTest, AJournalCutAtAnyByteRestoresExactlyTheWholeEntriesBeforeTheCut) {
    const TemporaryFolder folder;
    JournalledRig rig(folder.path());
    rig.press();
    for (Micros lap = 0; lap < 20; ++lap) {
        rig.lap(10 * RaceRig::kSecond + lap * 37 * RaceRig::kHundredth);
    }
    const std::string bytes = rig.journalBytes();
    const std::vector<JournalEntry> all = entriesOf(bytes);
    // One start and 20 laps.
    ASSERT_THAT(all, SizeIs(21));

    // Begins at 1 because an empty journal counts as damage, whereas a cut inside the header does
    // not.
    for (std::size_t cut = 1; cut <= bytes.size(); ++cut) {
        const std::string_view torn(bytes.data(), cut);
        const JournalRead read = parseJournal(torn);
        const auto lines = static_cast<std::size_t>(std::count(torn.begin(), torn.end(), '\n'));
        // The header's line break ends no entry. With 5 line breaks before the cut, 4 entries are
        // whole; the first of them is the start, so 3 laps are listed.
        const std::size_t whole = lines == 0 ? 0 : lines - 1;
        ASSERT_THAT(read.damage, IsEmpty()) << "cut at " << cut;
        ASSERT_EQ(read.entries, std::vector<JournalEntry>(all.begin(), all.begin() + whole))
            << "cut at " << cut;
        // A cut just after a line break looks like a complete journal; elsewhere it leaves a torn
        // tail.
        EXPECT_EQ(read.tornTail, torn.back() != '\n');

        RaceRig replayed;
        replayJournal(read.entries, replayed.timer, replayed.lists, replayed.view);
        ASSERT_EQ(replayed.view.list1,
                  std::vector<std::string>(
                      rig.view.list1.begin(),
                      rig.view.list1.begin() + static_cast<long>(whole == 0 ? 0 : whole - 1)));
    }
}

TEST(RaceJournalTest, AnEntryThatFailsItsChecksumEndsTheReadAndIsNamed) {
    std::string bytes = journalHeaderLine() +
                        journalLine({Kind::Start, "d", 0, 0, 0, 0, "c", "r"}) +
                        journalLine({Kind::Lap, "", 1, 1200, 30, 0, "c", "r"});
    // Where the line of lap 2 begins. One digit in it is swapped for another, so the line keeps
    // its length and the checksum has to give it away. Lap 3 is intact but comes after the damage,
    // so it is not returned.
    const std::size_t second = bytes.size();
    bytes += journalLine({Kind::Lap, "", 2, 1300, 30, 0, "c", "r"});
    bytes += journalLine({Kind::Lap, "", 3, 1400, 30, 0, "c", "r"});
    bytes[second + 4] = '9';  // 1300 becomes 1900
    const JournalRead read = parseJournal(bytes);
    EXPECT_THAT(read.entries, SizeIs(2));
    // The message keeps its placeholder; the offset to fill in comes separately in damageDetail.
    EXPECT_THAT(read.damage, HasSubstr("byte %1"));
    EXPECT_EQ(read.damageDetail, std::to_string(second));

    // No bytes at all, or text without the journal's header, is damage and not a torn tail.
    EXPECT_THAT(parseJournal("").damage, HasSubstr("empty"));
    EXPECT_THAT(parseJournal("Circuit:x\n").damage, HasSubstr("no journal"));
}

// The lap timer and its journal in a child that is killed at a random moment of its race: every
// lap whose press returned is restored, and only laps that were pressed.
TEST(RaceJournalTest, AKillAtAnyMomentLosesNoLapWhosePressReturned) {
    // The fixed seed repeats the delays, but where in the race a kill lands still depends on the
    // machine.
    std::mt19937 random(21);
    constexpr int kRuns = 100;
    constexpr int kLaps = 40;
    std::vector<std::string> planned;
    planned.reserve(kLaps);
    for (int lap = 0; lap < kLaps; ++lap) {
        // The times are 10, 10.07, 10.14 and so on. As no two are equal, the comparison notices a
        // lost or swapped lap.
        planned.push_back(plainNumberText(static_cast<float>(1000 + lap * 7) / 100.0F));
    }
    for (int run = 0; run < kRuns; ++run) {
        const TemporaryFolder folder;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The rig is built in the child because a fork copies only the calling thread, so a thread
        // started earlier would be missing here. The child ends by _exit() or by the kill; either
        // way the destructor of |folder| does not run in it, and the parent still finds the
        // journal.
        if (child == 0) {
            ::close(pipeFds[0]);
            JournalledRig rig(folder.path());
            rig.press();
            for (Micros lap = 0; lap < kLaps; ++lap) {
                rig.clock.advance(RaceRig::kSecond * 10 + lap * 7 * RaceRig::kHundredth);
                rig.press();
                const char returned = 'L';
                // Sent only after press() has returned, so the parent counts laps that must be in
                // the journal. The 40 bytes fit in a pipe's buffer, so the child does not wait for
                // a reader.
                if (::write(pipeFds[1], &returned, 1) != 1) {
                    ::_exit(1);
                }
            }
            ::pause();
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 30'000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::size_t returned = 0;
        char byte = 0;
        // The parent has closed its own write end and the child is dead, so read() returns 0 after
        // the last byte. With a write end still open it would block.
        while (::read(pipeFds[0], &byte, 1) == 1) {
            ++returned;
        }
        ::close(pipeFds[0]);

        // Must come after waitpid(): recovery leaves the journal of a running instance alone.
        const JournalRecovery recovery(folder.path());
        EXPECT_THAT(recovery.skipped(), IsEmpty());
        std::vector<std::string> restored;
        // A kill before the start was written leaves nothing to restore. |restored| then stays
        // empty, which is right only if |returned| is 0.
        if (recovery.unclosed()) {
            RaceRig rig;
            replayJournal(recovery.unclosed()->entries, rig.timer, rig.lists, rig.view);
            restored = rig.view.list1;
        }
        // More laps than bytes are allowed, since the kill can fall between the write to the
        // journal and the byte. Fewer would mean a lost lap.
        ASSERT_GE(restored.size(), returned) << "run " << run;
        ASSERT_LE(restored.size(), planned.size()) << "run " << run;
        EXPECT_EQ(restored,
                  std::vector<std::string>(planned.begin(),
                                           planned.begin() + static_cast<long>(restored.size())))
            << "run " << run;
    }
}

// A flush that the test holds at a gate, noting how much of the file each flush saw.
class GatedFlush {
  public:
    int operator()(int fd) {
        std::unique_lock lock(mutex_);
        // Counted and announced before the wait, so waitUntilEntered() can return while this flush
        // is still held.
        ++entered_;
        changed_.notify_all();
        // The wait lets go of the mutex, so the test can open the gate or ask for the count
        // meanwhile.
        changed_.wait(lock, [this] { return open_; });
        struct stat status {};
        ::fstat(fd, &status);
        // Taken after the gate has opened, so the size includes entries appended while the flush
        // was held.
        sizesSeen_.push_back(status.st_size);
        if (failing_) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
    void close() {
        const std::lock_guard lock(mutex_);
        // No notification is needed, as nothing waits for the gate to shut.
        open_ = false;
    }
    void open(bool failing = false) {
        const std::lock_guard lock(mutex_);
        open_ = true;
        // Stays in force until the next open(), whose default sets it back.
        failing_ = failing;
        changed_.notify_all();
    }
    // |count| is the total since the gate was made, not since it was last shut.
    void waitUntilEntered(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this, count] { return entered_ >= count; });
    }
    std::vector<long long> sizesSeen() {
        const std::lock_guard lock(mutex_);
        return sizesSeen_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool open_ = true;
    bool failing_ = false;
    std::vector<long long> sizesSeen_;
};

// The entry is in the file when append returns, even while the disk's flush is held: a crash of
// the program loses nothing and the caller never waits for the disk. The flush then takes in
// every entry written meanwhile, and a failed flush is told at the next append.
TEST(RaceJournalTest, AnEntryIsWrittenAtOnceAndFlushedWithoutTheCallerWaiting) {
    const TemporaryFolder folder;
    GatedFlush gate;
    // The laps have 1201, 1202 and 1203 hundredths, so their lines differ and the checks can tell
    // their order.
    const auto lapLine = [](std::int32_t number) {
        JournalEntry lap;
        lap.kind = Kind::Lap;
        lap.lapNumber = number;
        lap.hundredths = 1200 + number;
        return journalLine(lap);
    };
    const std::string lap1 = lapLine(1);
    const std::string lap2 = lapLine(2);
    const std::string lap3 = lapLine(3);
    {
        // |gate| is declared outside this block because the file may call it until its destructor
        // has finished.
        JournalFile file(folder.path(), [&gate](int fd) { return gate(fd); });
        // The first entry names the file, and is flushed before that.
        ASSERT_EQ(file.append(journalLine(JournalEntry{})), std::nullopt);
        EXPECT_THAT(gate.sizesSeen(), SizeIs(1));

        gate.close();
        EXPECT_EQ(file.append(lap1), std::nullopt);
        // The first append made flush 1, so a count of 2 means that lap 1 is at the gate. An
        // append that waited for the disk would hang the test from here on.
        gate.waitUntilEntered(2);
        EXPECT_EQ(file.append(lap2), std::nullopt);
        EXPECT_EQ(file.append(lap3), std::nullopt);
        const std::string written = fileText(file.path());
        EXPECT_THAT(written, ::testing::EndsWith(lap1 + lap2 + lap3));
        const auto whole = static_cast<long long>(written.size());

        gate.open();
        // Without this wait the sizes could be read before the last flush has noted its own.
        EXPECT_EQ(file.waitForDisk(), std::nullopt);
        const std::vector<long long> seen = gate.sizesSeen();
        // One flush held at the gate for lap 1, and one more at most for laps 2 and 3 together.
        ASSERT_THAT(seen, ::testing::AnyOf(SizeIs(2), SizeIs(3)));
        EXPECT_EQ(seen.back(), whole);

        gate.close();
        EXPECT_EQ(file.append(lap1), std::nullopt);
        // Whether the flush reaches the gate before or after this call, it finds |failing| set and
        // returns an error.
        gate.open(true);
        EXPECT_THAT(file.waitForDisk(), ::testing::Optional(HasSubstr(file.path().string())));
        // The failure is told once, so the second wait has nothing to report.
        EXPECT_EQ(file.waitForDisk(), std::nullopt);
        gate.open();
        ASSERT_EQ(file.append(lap2), std::nullopt);
        ASSERT_EQ(file.append(lap3), std::nullopt);
        // The file is closed only once the flush of its last entry has returned.
    }
    // The folder holds a single file, which destroying the JournalFile has closed but not removed.
    const std::string bytes = fileText(std::filesystem::directory_iterator(folder.path())->path());
    EXPECT_EQ(gate.sizesSeen().back(), static_cast<long long>(bytes.size()));
    EXPECT_THAT(bytes, ::testing::EndsWith(lap3));
}

// Journals that a running instance holds, that are damaged, empty, huge, a FIFO or unreadable:
// the first is left alone, the others named once; none is changed or removed.
TEST(RaceJournalTest, RecoverySkipsWhatItCannotReadAndChangesNothing) {
    const TemporaryFolder folder;
    JournalledRig running(folder.path());
    running.race({12 * RaceRig::kSecond});

    // This rig stays alive, so its own journal is held as well. Recovery can take up only the copy
    // made below, which nobody holds.
    JournalledRig crashed(folder.path());
    crashed.race({12 * RaceRig::kSecond, 13 * RaceRig::kSecond});
    crashed.timer.stop();
    crashed.race({14 * RaceRig::kSecond});
    const std::string crashedBytes = crashed.journalBytes();
    fs::copy_file(crashed.journal.file().path(), folder.path() / "journal-crashed.log");

    const auto write = [&folder](const std::string& name, const std::string& bytes) {
        std::ofstream(folder.path() / name, std::ios::binary) << bytes;
    };
    write("journal-empty.log", "");
    // Byte 60 becomes '#' and the length stays the same.
    write("journal-damaged.log", crashedBytes.substr(0, 60) + "#" + crashedBytes.substr(61));
    // One byte above the limit is enough to be refused.
    write("journal-huge.log", std::string(kJournalReadLimit + 1, '\n'));
    write("journal-unreadable.log", journalHeaderLine());
    fs::permissions(folder.path() / "journal-unreadable.log", fs::perms::none);
    // Opening a FIFO for reading normally blocks until a writer comes, so a recovery that simply
    // opened it would hang here.
    ASSERT_EQ(::mkfifo((folder.path() / "journal-fifo.log").c_str(), 0600), 0);
    write("notes.txt", "not a journal");

    std::vector<SkippedFile> skipped;
    {
        JournalRecovery recovery(folder.path());
        skipped = recovery.skipped();
        ASSERT_TRUE(recovery.unclosed());
        // The copy holds two races: a closed one of two laps and an open one of a single lap,
        // which is the one to ask about.
        EXPECT_EQ(recovery.unclosed()->laps, 1U);
        EXPECT_EQ(restoreQuestion(*recovery.unclosed()),
                  "The last race (1 laps, 2026/12/22  10:00:00) was not closed. Restore it?");
        // The closed race is kept already; the open one is to be kept.
        ASSERT_THAT(recovery.races(), SizeIs(1));
        EXPECT_EQ(recovery.races()[0].laps, (std::vector<LapRow>{{"1", "14"}}));
    }
    const bool root = ::geteuid() == 0;  // root reads a file without permissions
    // In order of name, as recovery reports them. The journals of the two live rigs and notes.txt
    // must not be reported; the size check below would notice them.
    std::vector<std::string> expected = {"journal-damaged.log", "journal-empty.log",
                                         "journal-fifo.log", "journal-huge.log"};
    if (!root) {
        expected.push_back("journal-unreadable.log");
    }
    ASSERT_THAT(skipped, SizeIs(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_THAT(skipped[i].text(), HasSubstr(expected[i]));
    }
    EXPECT_THAT(skipped[0].text(),
                ContainsRegex("journal-damaged.log: Its entry at byte [0-9]+ is "));
    EXPECT_EQ(fileText(folder.path() / "journal-damaged.log").size(), crashedBytes.size());
    EXPECT_TRUE(fs::exists(folder.path() / "journal-empty.log"));
    EXPECT_EQ(running.journalBytes().empty(), false);
}

// A race that ended but could not be kept is kept by the next start; one that was kept is not
// kept again (it may have been deleted since), nor are the races of a session taken over.
TEST(RaceJournalTest, RecoveryKeepsTheEndedRacesThatWereNotKept) {
    const TemporaryFolder folder;
    std::vector<JournalEntry> firstSession;
    {
        JournalledRig crashed(folder.path());
        crashed.race({12 * RaceRig::kSecond});
        crashed.timer.stop();
        // The keeper refuses the 13 s race, so the race ends without being kept.
        crashed.kept.failing = true;
        crashed.race({13 * RaceRig::kSecond});
        crashed.timer.stop();
        crashed.kept.failing = false;
        crashed.race({14 * RaceRig::kSecond});
        // The block ends without quit(), which leaves the journal behind as a crash would.
        firstSession = entriesOf(crashed.journalBytes());
    }
    {
        JournalRecovery recovery(folder.path());
        // The race of 12 s was kept and is left out. The one of 13 s was refused and the one of 14
        // s never ended, so both are due.
        ASSERT_THAT(recovery.races(), SizeIs(2));
        EXPECT_EQ(recovery.races()[0].laps, (std::vector<LapRow>{{"1", "13"}}));
        EXPECT_EQ(recovery.races()[1].laps, (std::vector<LapRow>{{"1", "14"}}));
        // Otherwise the last recovery would find the first session's journal again.
        recovery.removeSpentJournals();
    }
    {
        JournalledRig restored(folder.path());
        replayJournal(firstSession, restored.timer, restored.lists, restored.view);
        // The replay fills the lists, and adopt() passes the same entries to the new journal. That
        // is why a later replay brings back 12 to 15 although only 15 is still to be kept.
        restored.journal.adopt(firstSession);
        restored.race({15 * RaceRig::kSecond});
        EXPECT_THAT(restored.kept.races, IsEmpty());
    }
    const JournalRecovery recovery(folder.path());
    ASSERT_THAT(recovery.races(), SizeIs(1));
    EXPECT_EQ(recovery.races()[0].laps, (std::vector<LapRow>{{"1", "15"}}));
    ASSERT_TRUE(recovery.unclosed());
    RaceRig replayed;
    replayJournal(recovery.unclosed()->entries, replayed.timer, replayed.lists, replayed.view);
    EXPECT_THAT(replayed.view.list1, ElementsAre("12", "13", "14", "15"));
}

TEST(RaceJournalTest, SpentJournalsAreRemovedOnlyWhenAskedAndARunningOneIsNot) {
    const TemporaryFolder folder;
    JournalledRig running(folder.path());
    running.race({12 * RaceRig::kSecond});
    {
        // Leaving the block lets go of the journal without deleting it, so it is spent while the
        // one of |running| is still held.
        JournalledRig crashed(folder.path());
        crashed.race({12 * RaceRig::kSecond});
    }
    JournalRecovery recovery(folder.path());
    ASSERT_TRUE(recovery.unclosed());
    recovery.removeSpentJournals();
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        left.push_back(entry.path());
    }
    EXPECT_THAT(left, ElementsAre(running.journal.file().path()));
}

// A folder that takes nothing: one warning names it, the laps wait in memory, and once the
// folder takes files again the journal holds every entry.
TEST(RaceJournalTest, AFolderThatTakesNothingWarnsOnceAndLosesNoLap) {
    TemporaryFolder parent;
    const fs::path folder = parent.path() / "state";
    // Building the rig must not create |folder|. That is left to the first entry, which has to
    // fail once the parent is unwritable.
    JournalledRig rig(folder);
    ASSERT_TRUE(parent.makeUnwritable());
    // A start and two laps are three entries that cannot be written, yet they may give only one
    // warning.
    rig.race({12 * RaceRig::kSecond, 13 * RaceRig::kSecond});
    EXPECT_THAT(rig.view.list1, ElementsAre("12", "13"));
    ASSERT_THAT(rig.warnings, SizeIs(1));
    EXPECT_THAT(rig.warnings[0], HasSubstr(folder.string()));
    parent.makeWritable();
    // This write succeeds and has to bring along the entries held in memory, ahead of its own, so
    // that the replay lists 12, 13 and 14.
    rig.lap(14 * RaceRig::kSecond);
    EXPECT_THAT(rig.warnings, SizeIs(1));
    RaceRig replayed;
    replayJournal(entriesOf(rig.journalBytes()), replayed.timer, replayed.lists, replayed.view);
    EXPECT_EQ(replayed.view.list1, rig.view.list1);
}

}  // namespace
}  // namespace zentavo
