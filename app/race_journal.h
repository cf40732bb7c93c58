#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/lap_lists.h"
#include "app/lap_timer.h"
#include "common/skipped_file.h"
#include "report/kept_races.h"
#include "settings/settings.h"

namespace zentavo {

// One entry of the journal of a session: each start press, listed lap, Del, Stop and Clear, the
// Quit that ends the session, the note that the race just ended is kept, and the bounds of an
// earlier session's entries taken over with a restored race (whose races are kept already). A
// journal replayed entry by entry rebuilds the lists and figures exactly.
struct JournalEntry {
    enum class Kind : char {
        Start = 'S',
        Lap = 'L',
        Delete = 'D',
        Stop = 'T',
        Clear = 'C',
        Quit = 'Q',
        Kept = 'K',
        Adopted = 'A',
        Restored = 'R'
    };
    Kind kind = Kind::Start;
    std::string dateText;         // Start: the report date of the start press
    std::int32_t lapNumber = 0;   // Lap
    std::int64_t hundredths = 0;  // Lap
    float averageLimit = 0;       // Lap: the limit the lap was folded in with
    int row = 0;                  // Delete: the row of the lap-time list
    // The report details in force at the entry (all but Delete).
    std::string circuitName;
    std::string driverName;

    bool operator==(const JournalEntry&) const = default;
};

// The journal's first line, and the one line of an entry: tab-separated fields (texts with
// backslash, tab, CR and LF escaped), then the CRC-32 of what comes before it, then LF.
std::string journalHeaderLine();
std::string journalLine(const JournalEntry& entry);

// What a journal's bytes hold: every whole entry up to the first that is torn (no LF at the end,
// as power lost in the middle of a write leaves it) or damaged. |damage| says why the journal
// is no journal or where an entry that ends in LF failed its checksum (the byte offset in
// |damageDetail| fills its "%1"); empty otherwise.
struct JournalRead {
    std::vector<JournalEntry> entries;
    std::string damage;
    std::string damageDetail;
    bool tornTail = false;
};
JournalRead parseJournal(std::string_view bytes);

// The races of a session as its journal tells them, entry by entry.
class JournalModel {
  public:
    // Applies |entry| and returns the race it ended, when one with laps ended.
    std::optional<FinishedRace> apply(const JournalEntry& entry);

    // The race in progress (started, not yet ended) with its laps so far; nullopt when none.
    std::optional<FinishedRace> openRace() const;
    // The races with laps that ended with no note that they were kept.
    std::vector<FinishedRace> unkeptRaces() const;

  private:
    struct Row {
        std::size_t race;
        LapRow lap;
    };
    struct RaceDetails {
        ReportDetails details;
        bool open = true;
    };
    std::optional<FinishedRace> endOpenRace(bool keep);
    FinishedRace raceOf(std::size_t race) const;

    std::vector<RaceDetails> races_;
    std::vector<Row> rows_;
    // Each race with laps as it ended, and whether it is kept.
    std::vector<std::pair<FinishedRace, bool>> ended_;
    bool adopting_ = false;
};

// The journal file of this session, made on its first entry, locked so that another instance
// never takes it. Each entry is written whole before append returns, so that the program's own
// crash loses nothing; its flush to the disk (against lost power) follows at once on a thread of
// the file's own, which takes in every entry written meanwhile, so that a press never waits for
// the disk. The first entry, which names the file, is flushed before append returns.
class JournalFile {
  public:
    // Flushes the file's data to the disk: 0, or -1 with errno set (::fdatasync).
    using Flush = std::function<int(int fd)>;

    explicit JournalFile(std::filesystem::path folder);
    JournalFile(std::filesystem::path folder, Flush flush);
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    // Waits for the flush of every entry written.
    ~JournalFile();

    // Appends |line|; lines that could not be written before are written first. Returns the
    // reason when the disk did not take them (they stay pending for the next append), or when
    // the flush of an earlier entry failed.
    std::optional<std::string> append(std::string_view line);
    // Waits until every entry written is on the disk; the reason when a flush failed.
    std::optional<std::string> waitForDisk();
    // Removes the file once its session has ended cleanly and all its races are kept.
    void remove();

    const std::filesystem::path& path() const { return path_; }
    bool allWritten() const { return pending_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::optional<std::string> open();
    std::optional<std::string> link();
    void requestFlush();
    std::optional<std::string> takeFlushFailure();
    void flushLoop();

    std::filesystem::path folder_;
    std::filesystem::path path_;
    int fd_ = -1;
    std::string pending_;
    long long goodSize_ = 0;
    bool linked_ = false;  // the file is made unnamed and named once it holds its first entry

    // Shared with the flushing thread, under mutex_.
    Flush flush_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    std::uint64_t flushesAsked_ = 0;
    std::uint64_t flushesDone_ = 0;
    int flushFd_ = -1;
    std::optional<int> flushError_;  // the errno of a flush that failed, until reported
    bool stopping_ = false;
    std::thread flusher_;
};

// The folder of the journals by the XDG base directory rule: <state>/zentavo, where <state> is
// XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state.
std::optional<std::filesystem::path> journalFolder(const char* xdgStateHome, const char* home);

// Where a finished race goes.
class RaceKeeper {
  public:
    virtual ~RaceKeeper() = default;
    // False when the race could not be written.
    virtual bool keep(const FinishedRace& race) = 0;
};

// The journal of the race: told by the lap timer, it records each entry in the journal file and
// hands each race that ends to the keeper. A file that cannot be written is told once through
// |warn|, naming the folder; timing goes on.
class RaceJournal final : public LapTimerJournal {
  public:
    using WallClock = std::function<std::string()>;  // the report date text of now
    using Warning = std::function<void(const std::string&)>;

    RaceJournal(std::filesystem::path folder, const Settings& settings, RaceKeeper& keeper,
                WallClock now, Warning warn);

    void raceStarted() override;
    void lapListed(std::int32_t lapNumber, std::int64_t hundredths, float averageLimit) override;
    void lapDeleted(int row) override;
    void stopped() override;
    void cleared() override;
    // The session ends: the race in progress is kept and the journal, its work done, removed.
    void quit();

    // Takes over an earlier session's entries, whose races are kept already, and ends its race.
    void adopt(const std::vector<JournalEntry>& entries);

    const JournalFile& file() const { return file_; }
    // Why the journal could not be written, as the warning gives it; empty while it could.
    const std::string& writeFailure() const { return writeFailure_; }

  private:
    void record(const JournalEntry& entry);
    void warnOnFailure(const std::optional<std::string>& failure);
    JournalEntry withDetails(JournalEntry::Kind kind) const;

    JournalFile file_;
    const Settings& settings_;
    RaceKeeper& keeper_;
    WallClock now_;
    Warning warn_;
    JournalModel model_;
    bool warned_ = false;
    std::string writeFailure_;
    bool allKept_ = true;
};

// A race that an earlier session left open, to be offered for restoring.
struct UnclosedRace {
    std::vector<JournalEntry> entries;  // the whole session, to replay
    std::string dateText;
    std::size_t laps = 0;
};

// What the journals of ended sessions held. Their races with laps are to be kept; the newest
// open race is offered; each journal skipped is named with the reason. Journals of running
// instances are left alone; while this object lives, the journals it read stay locked.
class JournalRecovery {
  public:
    explicit JournalRecovery(const std::filesystem::path& folder);
    JournalRecovery(const JournalRecovery&) = delete;
    JournalRecovery& operator=(const JournalRecovery&) = delete;
    ~JournalRecovery();

    const std::vector<FinishedRace>& races() const { return races_; }
    const std::optional<UnclosedRace>& unclosed() const { return unclosed_; }
    const std::vector<SkippedFile>& skipped() const { return skipped_; }
    // Removes the journals that were read whole, once all their races are kept.
    void removeSpentJournals();

  private:
    void readJournal(const std::filesystem::path& file);

    std::vector<FinishedRace> races_;
    std::optional<UnclosedRace> unclosed_;
    std::vector<SkippedFile> skipped_;
    std::vector<std::pair<std::filesystem::path, int>> locked_;
    std::vector<std::filesystem::path> spent_;
};

// The largest journal that is read.
inline constexpr std::size_t kJournalReadLimit = std::size_t{16} << 20U;

// Plays the session's |entries| back into the lap timer and the lists (the journal detached),
// and stops the race, as after Stop.
void replayJournal(const std::vector<JournalEntry>& entries, LapTimer& lapTimer, LapLists& lapLists,
                   LapListsView& listsView);

// The question asked for an unclosed race, "%1" its laps and "%2" its date and time.
inline constexpr const char* kRestoreQuestion =
    "The last race (%1 laps, %2) was not closed. Restore it?";
// The question filled in: "The last race (N laps, <date time>) was not closed. Restore it?"
std::string restoreQuestion(const UnclosedRace& race);

}  // namespace zentavo
