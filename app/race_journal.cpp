/*
 * Keeps a write-ahead record of the session's races, so that laps survive a crash. RaceJournal
 * turns each event into a checksummed text line, has JournalFile write it, and only then applies
 * it to JournalModel, which tells when a race has ended and must be kept. JournalFile writes on
 * the caller's thread and leaves later flushes to a thread of its own, sharing counters under a
 * mutex. At the next start JournalRecovery locks and parses leftover journals and runs them
 * through the same model; replayJournal can then rebuild the lap timer and lists from the entries.
 */
#include "app/race_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "common/number_text.h"
#include "settings/settings_location.h"

namespace zentavo {
namespace fs = std::filesystem;
namespace {

// parseJournal compares both header fields exactly, so a changed name or version makes existing
// journals unreadable.
constexpr std::string_view kHeaderName = "zentavo-journal";
constexpr std::string_view kHeaderVersion = "1";
// Writing and recovery share this prefix and suffix; a file named otherwise is not looked at by
// the recovery.
constexpr std::string_view kFilePrefix = "journal-";
constexpr std::string_view kFileSuffix = ".log";
constexpr int kFlushNiceness = 10;

// Table for the common reflected CRC-32: each entry is the remainder of one byte value, worked out
// bit by bit from the lowest bit. Entry 0 is 0 and entry 1 is 0x77073096.
std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1U) != 0 ? 0xEDB88320U ^ (value >> 1U) : value >> 1U;
        }
        table[i] = value;
    }
    return table;
}

// Starts from all ones and inverts at the end, as the standard CRC-32 does; the text "123456789"
// gives 0xcbf43926. The table is built once, on first use.
std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        // The cast keeps bytes above 0x7F from being sign-extended where char is signed.
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFU] ^ (crc >> 8U);
    }
    return crc ^ 0xFFFFFFFFU;
}

// Fills the digits from the right, so short values get leading zeros: 0x1a2b becomes "00001a2b".
// openedLine relies on the fixed width of eight and on lower case.
std::string hex8(std::uint32_t value) {
    std::array<char, 8> digits{};
    for (int i = 7; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 0xFU];
        value >>= 4U;
    }
    return {digits.data(), digits.size()};
}

// Tab separates fields and LF ends a line, so neither may occur raw inside a name or a date. The
// backslash is doubled to keep the way back unambiguous.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The exact reverse of escaped(). A lone backslash at the end or an unknown escape gives nullopt,
// which makes the whole entry count as damaged.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string numberText(std::int64_t value) { return std::to_string(value); }

// The shortest text that reads back as the same single, with "." in every locale.
std::string limitText(float value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// The text must be a number from its first to its last character: "12" is read, while "12x", " 12"
// and an empty field give nullopt. Values out of range for the type fail too.
template <typename Number>
std::optional<Number> parsedNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The checksum covers the body alone, so it is taken before the tab is added. The closing LF marks
// the line as fully written; parseJournal takes a line without it as torn.
std::string sealed(std::string body) {
    const std::uint32_t crc = crc32(body);
    body += '\t';
    body += hex8(crc);
    body += '\n';
    return body;
}

// Splits at every tab and keeps empty fields: "a, tab, tab, b" gives three. An empty line gives
// one empty field, so the result is never empty. The views point into the caller's text and live
// no longer than it does.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// The body of a sealed line (without its checksum and LF); nullopt when the checksum fails.
std::optional<std::string_view> openedLine(std::string_view line) {
    // The body has tabs of its own, so the checksum is what follows the last one.
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos || line.size() - tab - 1 != 8) {
        return std::nullopt;
    }
    const std::string_view body = line.substr(0, tab);
    return hex8(crc32(body)) == line.substr(tab + 1) ? std::optional(body) : std::nullopt;
}

// Marks carry no fields beyond their letter.
bool isMarkKind(char kind) { return kind == 'K' || kind == 'A'; }

// Entries that end or close a race carry the circuit and the driver after their letter.
bool isEndKind(char kind) { return kind == 'T' || kind == 'C' || kind == 'Q' || kind == 'R'; }

// Reads one body back, with the kind letter deciding the exact field count: S has 4, L has 6, D
// has 2, marks have 1 and end kinds have 3. Any other letter or count gives nullopt. The field
// order must stay the same as in journalLine.
std::optional<JournalEntry> entryOf(std::string_view body) {
    const std::vector<std::string_view> fields = fieldsOf(body);
    if (fields.empty() || fields[0].size() != 1) {
        return std::nullopt;
    }
    JournalEntry entry;
    const char kind = fields[0][0];
    // An unknown letter is cast here too, but the last branch below rejects it before the entry
    // can be returned.
    entry.kind = static_cast<JournalEntry::Kind>(kind);
    std::size_t details = 0;  // where the circuit and driver fields begin
    if (kind == 'S' && fields.size() == 4) {
        auto date = unescaped(fields[1]);
        if (!date) {
            return std::nullopt;
        }
        entry.dateText = std::move(*date);
        details = 2;
    } else if (kind == 'L' && fields.size() == 6) {
        const auto number = parsedNumber<std::int32_t>(fields[1]);
        const auto hundredths = parsedNumber<std::int64_t>(fields[2]);
        const auto limit = parsedNumber<float>(fields[3]);
        if (!number || !hundredths || !limit || *hundredths < 0) {
            return std::nullopt;
        }
        entry.lapNumber = *number;
        entry.hundredths = *hundredths;
        entry.averageLimit = *limit;
        details = 4;
    } else if (kind == 'D' && fields.size() == 2) {
        const auto row = parsedNumber<int>(fields[1]);
        if (!row) {
            return std::nullopt;
        }
        entry.row = *row;
        return entry;
    } else if (isMarkKind(kind) && fields.size() == 1) {
        return entry;
    } else if (isEndKind(kind) && fields.size() == 3) {
        details = 1;
    } else {
        return std::nullopt;
    }
    // The two names are the last fields of every kind that gets here. For a lap, details is 4, so
    // they are fields 4 and 5 of the six.
    auto circuit = unescaped(fields[details]);
    auto driver = unescaped(fields[details + 1]);
    if (!circuit || !driver) {
        return std::nullopt;
    }
    entry.circuitName = std::move(*circuit);
    entry.driverName = std::move(*driver);
    return entry;
}

// Reads errno, so it has to be called before another system call can change it.
std::string failureText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Unset, empty and relative values all count as absent, so a journal never lands relative to the
// working directory.
std::optional<fs::path> absolutePath(const char* value) {
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    fs::path path(value);
    return path.is_absolute() ? std::optional(std::move(path)) : std::nullopt;
}

bool isJournalFileName(std::string_view name) {
    return name.starts_with(kFilePrefix) && name.ends_with(kFileSuffix);
}

// Local time with the year first, so that sorting the file names puts older journals before newer
// ones.
std::string fileNameStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), "%Y%m%d-%H%M%S", &local);
    return {buffer.data(), length};
}

}  // namespace

std::string journalHeaderLine() {
    return sealed(std::string(kHeaderName) + '\t' + std::string(kHeaderVersion));
}

// The kind's own value is the letter written. Delete and the two marks return early without names;
// the remaining kinds end with circuit and driver, and those that reach the default have nothing
// before them.
std::string journalLine(const JournalEntry& entry) {
    std::string body(1, static_cast<char>(entry.kind));
    const auto add = [&body](std::string_view field) {
        body += '\t';
        body += field;
    };
    switch (entry.kind) {
        case JournalEntry::Kind::Start:
            add(escaped(entry.dateText));
            break;
        case JournalEntry::Kind::Lap:
            add(numberText(entry.lapNumber));
            add(numberText(entry.hundredths));
            add(limitText(entry.averageLimit));
            break;
        case JournalEntry::Kind::Delete:
            add(numberText(entry.row));
            return sealed(std::move(body));
        case JournalEntry::Kind::Kept:
        case JournalEntry::Kind::Adopted:
            return sealed(std::move(body));
        default:
            break;
    }
    add(escaped(entry.circuitName));
    add(escaped(entry.driverName));
    return sealed(std::move(body));
}

// Reads line by line and stops at the first damaged one, keeping the entries before it. An
// unfinished last line is no damage: it only sets tornTail, as a crash in the middle of a write
// may leave one.
JournalRead parseJournal(std::string_view bytes) {
    JournalRead read;
    if (bytes.empty()) {
        read.damage = "It is empty.";
        return read;
    }
    std::size_t offset = 0;
    bool header = true;
    while (offset < bytes.size()) {
        const std::size_t end = bytes.find('\n', offset);
        if (end == std::string_view::npos) {
            read.tornTail = true;
            return read;
        }
        const std::string_view line = bytes.substr(offset, end - offset);
        const std::optional<std::string_view> body = openedLine(line);
        if (header) {
            if (!body ||
                fieldsOf(*body) != std::vector<std::string_view>{kHeaderName, kHeaderVersion}) {
                read.damage = "It is no journal of this program.";
                return read;
            }
            header = false;
        } else {
            std::optional<JournalEntry> entry = body ? entryOf(*body) : std::nullopt;
            if (!entry) {
                // The offset counts from the start of the file. The header line takes 27 bytes (15
                // for the name, 1 for the version, 8 for the checksum, two tabs and the LF), so a
                // bad first entry is reported at byte 27.
                read.damage = "Its entry at byte %1 is damaged; the entries before it are whole.";
                read.damageDetail = std::to_string(offset);
                return read;
            }
            read.entries.push_back(std::move(*entry));
        }
        offset = end + 1;
    }
    return read;
}

// Brings the model up to date with one entry and returns a race only when the entry ended one that
// still has to be kept. Live recording and recovery both run through here, so the two must agree
// on what each kind means.
std::optional<FinishedRace> JournalModel::apply(const JournalEntry& entry) {
    using Kind = JournalEntry::Kind;
    const bool open = !races_.empty() && races_.back().open;
    switch (entry.kind) {
        case Kind::Start: {
            // A start while a race is open ends that race first; otherwise its laps would never be
            // handed over for keeping.
            std::optional<FinishedRace> ended = endOpenRace(true);
            races_.push_back({{entry.circuitName, entry.driverName, entry.dateText}, true});
            return ended;
        }
        case Kind::Lap:
            // A lap without an open race is dropped. The names are taken anew with each lap, so
            // the race ends up with the latest ones.
            if (open) {
                races_.back().details.circuitName = entry.circuitName;
                races_.back().details.driverName = entry.driverName;
                // The row remembers its race by index, because the list may hold the laps of
                // several races. 6543 hundredths become 65.43 seconds.
                rows_.push_back({races_.size() - 1,
                                 {std::to_string(entry.lapNumber),
                                  plainNumberText(static_cast<float>(entry.hundredths) / 100.0F)}});
            }
            return std::nullopt;
        case Kind::Delete:
            // The row counts through the whole list, over all races in it. A row outside the list
            // changes nothing.
            if (entry.row >= 0 && entry.row < static_cast<int>(rows_.size())) {
                rows_.erase(rows_.begin() + entry.row);
            }
            return std::nullopt;
        case Kind::Clear: {
            if (open) {
                races_.back().details.circuitName = entry.circuitName;
                races_.back().details.driverName = entry.driverName;
            }
            // The race is ended before the rows go, since its laps are gathered from them.
            std::optional<FinishedRace> ended = endOpenRace(true);
            rows_.clear();
            return ended;
        }
        case Kind::Kept:
            // Belongs to the race that ended last, as record() writes this mark straight after
            // that race was kept.
            if (!ended_.empty()) {
                ended_.back().second = true;
            }
            return std::nullopt;
        case Kind::Adopted:
            adopting_ = true;
            return std::nullopt;
        case Kind::Restored:
            // Closes a race still open without handing it out, then lets later races be kept
            // normally.
            endOpenRace(false);
            adopting_ = false;
            return std::nullopt;
        default:
            // Stop and quit: the last names are taken over, then the race ends.
            if (open) {
                races_.back().details.circuitName = entry.circuitName;
                races_.back().details.driverName = entry.driverName;
            }
            return endOpenRace(true);
    }
}

// Closes the open race and files a copy of its laps, so later deletions or a clear do not alter
// it. A race without laps is not filed at all. The result is empty unless the caller has to keep
// the race.
std::optional<FinishedRace> JournalModel::endOpenRace(bool keep) {
    if (races_.empty() || !races_.back().open) {
        return std::nullopt;
    }
    races_.back().open = false;
    FinishedRace race = raceOf(races_.size() - 1);
    if (race.laps.empty()) {
        return std::nullopt;
    }
    // An earlier session's races are kept already.
    const bool toKeep = keep && !adopting_;
    // The second value says whether the race counts as kept; it starts false only for one that is
    // handed out now.
    ended_.emplace_back(race, !toKeep);
    if (!toKeep) {
        return std::nullopt;
    }
    return race;
}

// Races that ended but have no kept mark after them, in the order they ended: what a crash between
// the end and the keeping leaves over.
std::vector<FinishedRace> JournalModel::unkeptRaces() const {
    std::vector<FinishedRace> races;
    for (const auto& [race, kept] : ended_) {
        if (!kept) {
            races.push_back(race);
        }
    }
    return races;
}

// Gathers the laps still listed for this race, in list order; deleted rows are already gone.
FinishedRace JournalModel::raceOf(std::size_t race) const {
    FinishedRace finished{races_[race].details, {}};
    for (const Row& row : rows_) {
        if (row.race == race) {
            finished.laps.push_back(row.lap);
        }
    }
    return finished;
}

// The race may have no laps yet, so callers have to check for that.
std::optional<FinishedRace> JournalModel::openRace() const {
    if (races_.empty() || !races_.back().open) {
        return std::nullopt;
    }
    return raceOf(races_.size() - 1);
}

JournalFile::JournalFile(fs::path folder) : JournalFile(std::move(folder), ::fdatasync) {}

// The flush function is passed in and follows fdatasync: 0 for success, otherwise errno is set.
JournalFile::JournalFile(fs::path folder, Flush flush)
    : folder_(std::move(folder)), flush_(std::move(flush)) {}

// The thread is joined before the descriptor is closed, because it may still be flushing through
// it.
JournalFile::~JournalFile() {
    if (flusher_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex so that the thread cannot miss it between its test and its wait.
            stopping_ = true;
        }
        wake_.notify_one();
        // The thread flushes what it was asked to before it ends.
        flusher_.join();
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// The file is made without a name and named only once it holds its first entry, so that a kill
// at any moment never leaves an empty journal behind.
std::optional<std::string> JournalFile::open() {
    if (const auto failure = makeSettingsFolder(folder_ / kFileSuffix)) {
        return *failure;
    }
    const int fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return failureText(folder_.string());
    }
    // Held while the session runs, so that no other instance takes it for a crashed one.
    ::flock(fd, LOCK_EX | LOCK_NB);
    fd_ = fd;
    // The first entry is already waiting in pending_, so the header goes in front of it. A failed
    // open returns earlier and leaves pending_ without a header, ready for the next try.
    pending_.insert(0, journalHeaderLine());
    return std::nullopt;
}

// Gives the unnamed file its name. If the plain name is taken, "-1" to "-99" are tried in turn;
// any other error ends the attempt at once. The descriptor stays valid and goes on writing to the
// same file.
std::optional<std::string> JournalFile::link() {
    const std::string stem =
        std::string(kFilePrefix) + fileNameStamp() + "-" + std::to_string(::getpid());
    // A file opened without a name can be linked through its entry under /proc, provided the
    // symbolic link is followed.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path file = folder_ / (stem + (attempt > 0 ? "-" + std::to_string(attempt) : "") +
                                         std::string(kFileSuffix));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            path_ = file;
            linked_ = true;
            // The new name reaches the disk too.
            const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folderFd >= 0) {
                ::fsync(folderFd);
                ::close(folderFd);
            }
            return std::nullopt;
        }
        if (errno != EEXIST) {
            return failureText(folder_.string());
        }
    }
    return folder_.string() + ": no free journal name";
}

// Adds the line to what is still unwritten and writes all of it. After a failure pending_ stays as
// it was, so the next call writes the older entries again together with the new one. For a linked
// file the result may also report an earlier background flush that failed.
std::optional<std::string> JournalFile::append(std::string_view line) {
    pending_ += line;
    if (fd_ < 0) {
        if (auto failure = open()) {
            return failure;
        }
    }
    std::size_t written = 0;
    while (written < pending_.size()) {
        // A write may take only a part. With goodSize_ at 100 and 40 bytes pending, a first write
        // of 25 is followed by one of 15 at offset 125.
        const ssize_t count =
            ::pwrite(fd_, pending_.data() + written, pending_.size() - written,
                     static_cast<off_t>(goodSize_ + static_cast<long long>(written)));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The text is made before ftruncate, which could overwrite errno.
            std::string failure = failureText(linked_ ? path_.string() : folder_.string());
            // A part of an entry would read as damage: the file keeps whole entries only (and
            // the next write starts over them).
            if (::ftruncate(fd_, static_cast<off_t>(goodSize_)) != 0) {
                failure += "; the journal may end in a torn entry";
            }
            return failure;
        }
        written += static_cast<std::size_t>(count);
    }
    // Moved on only after everything is written, so it marks the end of the last whole entry.
    goodSize_ += static_cast<long long>(written);
    pending_.clear();
    if (linked_) {
        requestFlush();
        return takeFlushFailure();
    }
    // The name reaches the disk only after the entry it names.
    if (flush_(fd_) != 0) {
        return failureText(folder_.string());
    }
    // If linking fails the entry is already in the file; linked_ stays false, and the next append
    // flushes and tries again.
    return link();
}

// Counts the request and wakes the thread, so the caller does not wait for the disk. The thread is
// started with the first request.
void JournalFile::requestFlush() {
    {
        const std::lock_guard lock(mutex_);
        ++flushesAsked_;
        flushFd_ = fd_;
    }
    if (!flusher_.joinable()) {
        flusher_ = std::thread([this] { flushLoop(); });
    }
    wake_.notify_one();
}

// The flushes asked for while one runs are taken in by the next, which covers all of them.
void JournalFile::flushLoop() {
    // Behind the window's and the audio's threads: a flush can wait a moment, a press or a
    // voice cannot.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kFlushNiceness);
    // The lock is held except during the flush itself, so new requests can come in while the disk
    // is busy.
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || flushesAsked_ > flushesDone_; });
        // Awake with nothing left to flush means stopping_ is set. Requests still open at that
        // point are flushed first.
        if (flushesAsked_ == flushesDone_) {
            return;
        }
        // The count is copied before the flush. If it is 3 and two more requests come in
        // meanwhile, done becomes 3 against 5 asked, and one more round covers both.
        const std::uint64_t asked = flushesAsked_;
        const int fd = flushFd_;
        lock.unlock();
        const int result = flush_(fd);
        // Saved at once, before taking the lock can change errno.
        const int error = errno;
        lock.lock();
        // The first failure stays until it is fetched; later ones do not replace it.
        if (result != 0 && !flushError_) {
            flushError_ = error;
        }
        // Counted as done even after a failure, or waitForDisk would wait forever.
        flushesDone_ = asked;
        flushed_.notify_all();
    }
}

// The swap clears the stored error, so each one is reported once.
std::optional<std::string> JournalFile::takeFlushFailure() {
    std::optional<int> error;
    {
        const std::lock_guard lock(mutex_);
        error.swap(flushError_);
    }
    if (!error) {
        return std::nullopt;
    }
    return path_.string() + ": " + std::strerror(*error);
}

// Blocks until the requests made so far are worked off. Without any, both counters are equal and
// it returns at once, even if no thread was started.
std::optional<std::string> JournalFile::waitForDisk() {
    {
        std::unique_lock lock(mutex_);
        flushed_.wait(lock, [this] { return flushesDone_ == flushesAsked_; });
    }
    return takeFlushFailure();
}

void JournalFile::remove() {
    if (fd_ < 0) {
        return;
    }
    // The flushing thread is done with the file before it goes.
    waitForDisk();
    // A file that never got a name disappears when its descriptor is closed.
    if (linked_) {
        ::unlink(path_.c_str());
    }
    ::close(fd_);
    // Back to the unopened state, so a later append would begin a new file.
    fd_ = -1;
    goodSize_ = 0;
    linked_ = false;
    path_.clear();
}

// The state folder of the XDG rules: the first value if it is absolute, otherwise ".local/state"
// under the home folder, with "zentavo" added in both cases. Without an absolute path in either,
// there is no folder.
std::optional<fs::path> journalFolder(const char* xdgStateHome, const char* home) {
    std::optional<fs::path> state = absolutePath(xdgStateHome);
    if (!state) {
        const std::optional<fs::path> homeFolder = absolutePath(home);
        if (!homeFolder) {
            return std::nullopt;
        }
        state = *homeFolder / ".local" / "state";
    }
    return *state / "zentavo";
}

RaceJournal::RaceJournal(fs::path folder, const Settings& settings, RaceKeeper& keeper,
                         WallClock now, Warning warn)
    : file_(std::move(folder)),
      settings_(settings),
      keeper_(keeper),
      now_(std::move(now)),
      warn_(std::move(warn)) {}

// The names are those in the settings at the moment the entry is made.
JournalEntry RaceJournal::withDetails(JournalEntry::Kind kind) const {
    JournalEntry entry;
    entry.kind = kind;
    entry.circuitName = settings_.circuitName;
    entry.driverName = settings_.driverName;
    return entry;
}

void RaceJournal::raceStarted() {
    JournalEntry entry = withDetails(JournalEntry::Kind::Start);
    entry.dateText = now_();
    record(entry);
}

void RaceJournal::lapListed(std::int32_t lapNumber, std::int64_t hundredths, float averageLimit) {
    JournalEntry entry = withDetails(JournalEntry::Kind::Lap);
    entry.lapNumber = lapNumber;
    entry.hundredths = hundredths;
    entry.averageLimit = averageLimit;
    record(entry);
}

// Needs no names: the row alone identifies the lap, counted at the moment of deletion.
void RaceJournal::lapDeleted(int row) {
    JournalEntry entry;
    entry.kind = JournalEntry::Kind::Delete;
    entry.row = row;
    record(entry);
}

void RaceJournal::stopped() { record(withDetails(JournalEntry::Kind::Stop)); }

void RaceJournal::cleared() { record(withDetails(JournalEntry::Kind::Clear)); }

void RaceJournal::quit() {
    record(withDetails(JournalEntry::Kind::Quit));
    // Tested after the quit entry, because that entry may itself end a race whose keeping can
    // fail.
    if (allKept_ && file_.allWritten()) {
        file_.remove();
    } else {
        // Left for the next session to recover: on the disk before the program ends.
        warnOnFailure(file_.waitForDisk());
    }
}

// Copies a recovered session into this journal between two marks. While the first is in force the
// model treats ended races as kept, so record() does not hand them to the keeper; the second lifts
// this and closes a race left open.
void RaceJournal::adopt(const std::vector<JournalEntry>& entries) {
    JournalEntry adopted;
    adopted.kind = JournalEntry::Kind::Adopted;
    record(adopted);
    for (const JournalEntry& entry : entries) {
        record(entry);
    }
    record(withDetails(JournalEntry::Kind::Restored));
}

// Warns once only, since a full disk would otherwise raise a message with every lap.
void RaceJournal::warnOnFailure(const std::optional<std::string>& failure) {
    if (failure && !warned_) {
        // Set before the callback, so that another failure during the warning does not start a
        // second one.
        warned_ = true;
        writeFailure_ = *failure;
        warn_("The race journal cannot be written in " + file_.folder().string() +
              "; timing goes on, and the laps are kept in memory until the folder takes "
              "them.\n\n" +
              *failure);
    }
}

// The line is written before the model changes, so the file is not behind the memory unless
// writing fails. The call further down goes just one level deep, because a kept mark never ends a
// race.
void RaceJournal::record(const JournalEntry& entry) {
    warnOnFailure(file_.append(journalLine(entry)));
    const std::optional<FinishedRace> ended = model_.apply(entry);
    if (!ended) {
        return;
    }
    // The race's end reaches the disk before the race is kept, so that lost power never leaves
    // a kept race beside a journal that holds it unended and shorter.
    warnOnFailure(file_.waitForDisk());
    // Noted once the race is on the disk, so that a crash before it keeps the race then.
    if (keeper_.keep(*ended)) {
        JournalEntry kept;
        kept.kind = JournalEntry::Kind::Kept;
        record(kept);
    } else {
        // Makes quit() leave the journal in place for the next session.
        allKept_ = false;
    }
}

// A folder that does not exist simply means there is nothing to recover; other errors are listed
// as skipped.
JournalRecovery::JournalRecovery(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory) {
            skipped_.push_back({folder.string(), error.message(), {}});
        }
        return;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : entries) {
        if (isJournalFileName(entry.path().filename().string())) {
            files.push_back(entry.path());
        }
    }
    // A directory is read in no fixed order; sorting makes the outcome repeatable and settles ties
    // between equal dates in readJournal.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        readJournal(file);
    }
}

// Closing the descriptors gives up the locks, which until then keep other instances from
// recovering the same journals.
JournalRecovery::~JournalRecovery() {
    for (const auto& [file, fd] : locked_) {
        ::close(fd);
    }
}

// Takes in one journal, or notes why it was skipped. A skipped file is not entered in spent_ and
// so stays on the disk.
void JournalRecovery::readJournal(const fs::path& file) {
    // Without O_NONBLOCK, opening a named pipe that bears a journal's name could hang the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        skipped_.push_back({file.string(), std::strerror(errno), {}});
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        skipped_.push_back({file.string(), "It is not a regular file.", {}});
        ::close(fd);
        return;
    }
    // A running instance holds its own journal locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > kJournalReadLimit) {
        skipped_.push_back({file.string(), "It is larger than 16 MiB.", {}});
        ::close(fd);
        return;
    }
    std::string bytes;
    std::array<char, std::size_t{64} * 1024> chunk{};
    // The size was checked beforehand, but the file may have grown since, so reading stops once
    // the limit is passed.
    while (bytes.size() <= kJournalReadLimit) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            skipped_.push_back({file.string(), std::strerror(errno), {}});
            ::close(fd);
            return;
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    // A torn tail is accepted here; only damage leads to skipping.
    JournalRead read = parseJournal(bytes);
    if (bytes.size() > kJournalReadLimit) {
        read.damage = "It is larger than 16 MiB.";
    }
    if (!read.damage.empty()) {
        skipped_.push_back({file.string(), read.damage, read.damageDetail});
        ::close(fd);
        return;
    }
    // From here on the descriptor stays open to hold the lock, and the destructor closes it.
    locked_.emplace_back(file, fd);
    spent_.push_back(file);
    JournalModel model;
    for (const JournalEntry& entry : read.entries) {
        model.apply(entry);
    }
    // These races had ended, but no note says that they were kept.
    for (FinishedRace& race : model.unkeptRaces()) {
        races_.push_back(std::move(race));
    }
    std::optional<FinishedRace> open = model.openRace();
    if (!open || open->laps.empty()) {
        return;
    }
    // Only one race can be offered for resuming: the one with the greatest date text, and on a tie
    // the file read later.
    if (!unclosed_ || open->details.reportDate >= unclosed_->dateText) {
        unclosed_ = UnclosedRace{read.entries, open->details.reportDate, open->laps.size()};
    }
    // The open race also joins the recovered ones, so its laps are not lost if it is not resumed.
    races_.push_back(std::move(*open));
}

// Call this only once the recovered races are stored elsewhere, as afterwards they exist in memory
// alone. A second call finds an empty list and does nothing.
void JournalRecovery::removeSpentJournals() {
    for (const fs::path& file : spent_) {
        ::unlink(file.c_str());
    }
    spent_.clear();
}

// Drives the real timer and lists through the recorded events in order, so that the window shows
// the old session again.
void replayJournal(const std::vector<JournalEntry>& entries, LapTimer& lapTimer, LapLists& lapLists,
                   LapListsView& listsView) {
    using Kind = JournalEntry::Kind;
    for (const JournalEntry& entry : entries) {
        switch (entry.kind) {
            case Kind::Start:
                lapTimer.replayStart();
                break;
            case Kind::Lap:
                // Skips laps outside a race, as the model does.
                if (!lapTimer.waiting()) {
                    lapTimer.replayLap(entry.hundredths, entry.averageLimit);
                }
                break;
            case Kind::Delete:
                // The delete command works on the selection, so the row must be selected first.
                listsView.selectLapTimeRow(entry.row);
                lapLists.deleteSelectedLap();
                break;
            case Kind::Clear:
                lapTimer.clear();
                break;
            case Kind::Kept:
            case Kind::Adopted:
                break;
            default:
                lapTimer.stop();
        }
    }
    // A journal cut off in the middle of a race leaves the timer running; it is stopped here.
    if (!lapTimer.waiting()) {
        lapTimer.stop();
    }
}

// Both placeholders must be present in the text: if one is missing, find() gives npos and
// replace() throws.
std::string restoreQuestion(const UnclosedRace& race) {
    std::string question = kRestoreQuestion;
    question.replace(question.find("%2"), 2, race.dateText);
    question.replace(question.find("%1"), 2, std::to_string(race.laps));
    return question;
}

}  // namespace zentavo
