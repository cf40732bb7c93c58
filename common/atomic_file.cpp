#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

#include "common/regular_file.h"

namespace zentavo {
namespace {

// Temporary names are short and of fixed length whatever the target's name, so any name the
// file system takes can be saved: the prefix, a tag of the target's name (which tells whose
// leftovers are whose), a random part and the suffix.
constexpr std::string_view kTemporaryPrefix = ".zentavo-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTagLength = 8;
constexpr std::size_t kRandomLength = 10;
constexpr int kMostSymbolicLinks = 40;  // the kernel's own limit for one path
constexpr int kMostNameTries = 16;

std::string errorText(int error) { return std::strerror(error); }

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

std::optional<std::string> writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errorText(errno);
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

// FNV-1a over the name, in hexadecimal.
std::string nameTag(std::string_view name) {
    std::uint32_t hash = 2166136261U;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    std::array<char, kTagLength> text{};
    for (std::size_t i = 0; i < kTagLength; ++i) {
        text.at(kTagLength - 1 - i) = "0123456789abcdef"[hash & 0xFU];
        hash >>= 4U;
    }
    return {text.data(), text.size()};
}

std::string randomPart() {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string part(kRandomLength, ' ');
    for (char& c : part) {
        c = kAlphabet[pick(source)];
    }
    return part;
}

std::string temporaryName(std::string_view targetName) {
    return std::string(kTemporaryPrefix) + nameTag(targetName) + "-" + randomPart() +
           std::string(kTemporarySuffix);
}

bool isDecimal(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The name an older save gave its temporary file: ".", the target's name, ".", the process id,
// ".", a counter, ".tmp".
bool isOlderTemporaryNameOf(std::string_view name, std::string_view targetName) {
    const std::string head = "." + std::string(targetName) + ".";
    if (name.size() < head.size() + kTemporarySuffix.size() || !name.starts_with(head) ||
        !name.ends_with(kTemporarySuffix)) {
        return false;
    }
    const std::string_view numbers =
        name.substr(head.size(), name.size() - head.size() - kTemporarySuffix.size());
    const std::size_t dot = numbers.find('.');
    return dot != std::string_view::npos && isDecimal(numbers.substr(0, dot)) &&
           isDecimal(numbers.substr(dot + 1));
}

// The file a save replaces: |target| itself, or the end of its chain of symbolic links (which
// need not exist yet).
std::optional<std::filesystem::path> followLinks(std::filesystem::path target,
                                                 std::string& failure) {
    for (int hop = 0; hop <= kMostSymbolicLinks; ++hop) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return target;
            }
            failure = errorText(errno);
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode)) {
            return target;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) {
            failure = error.message();
            return std::nullopt;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    failure = errorText(ELOOP);
    return std::nullopt;
}

// Why an existing file may not be replaced, if it may not. A file that grants nobody write
// permission is write-protected for root too, although root passes every permission check.
std::optional<std::string> refusalOf(const std::filesystem::path& file, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return std::string("It is not a regular file.");
    }
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    if ((status.st_mode & kAnyWrite) == 0) {
        return std::string("The file is write-protected (read-only).");
    }
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        return errorText(errno);
    }
    return std::nullopt;
}

// Removes the temporary files of |targetName| in |directory| that no save holds any more.
void removeLeftovers(const std::filesystem::path& directory, std::string_view targetName) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!isTemporaryNameOf(name, targetName) && !isOlderTemporaryNameOf(name, targetName)) {
            continue;
        }
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        // A save in progress holds a lock on its temporary file.
        const FileDescriptor fd(
            ::open(entry->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlink(entry->path().c_str());
        }
    }
}

void syncDirectory(const std::filesystem::path& directory) {
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

struct Temporary {
    std::filesystem::path path;
    int fd = -1;
};

// Creates a fresh temporary file in |directory|. A new target gets the permissions of any new
// file (the umask applies); a file that replaces another starts private and is then given the
// other's permissions, so its content is never more widely readable than the target's.
std::optional<Temporary> createTemporary(const std::filesystem::path& directory,
                                         std::string_view targetName, bool replacing,
                                         std::string& failure) {
    const mode_t mode = replacing ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
        std::filesystem::path path = directory / temporaryName(targetName);
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return Temporary{std::move(path), fd};
        }
        if (errno != EEXIST) {
            failure = errorText(errno);
            return std::nullopt;
        }
    }
    failure = errorText(EEXIST);
    return std::nullopt;
}

}  // namespace

bool isTemporaryNameOf(std::string_view name, std::string_view targetName) {
    const std::string head = std::string(kTemporaryPrefix) + nameTag(targetName) + "-";
    return name.size() == head.size() + kRandomLength + kTemporarySuffix.size() &&
           name.starts_with(head) && name.ends_with(kTemporarySuffix);
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content) {
    std::string failure;
    const auto file = followLinks(target, failure);
    if (!file) {
        return failure;
    }
    struct stat existing {};
    const bool replacing = ::stat(file->c_str(), &existing) == 0;
    if (replacing) {
        if (auto refusal = refusalOf(*file, existing)) {
            return refusal;
        }
    }
    const std::filesystem::path directory =
        file->has_parent_path() ? file->parent_path() : std::filesystem::path(".");
    const std::string targetName = file->filename().string();
    auto temporary = createTemporary(directory, targetName, replacing, failure);
    if (!temporary) {
        return failure;
    }
    FileDescriptor fd(temporary->fd);
    auto fail = [&temporary](std::string reason) {
        ::unlink(temporary->path.c_str());
        return std::optional<std::string>(std::move(reason));
    };
    if (replacing) {
        // Only root may give the file to another owner; a group the user belongs to may be
        // kept by anyone. Either failing leaves the save's own owner, as any new file has.
        if (::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
            [[maybe_unused]] const int groupKept =
                ::fchown(fd.get(), static_cast<uid_t>(-1), existing.st_gid);
        }
        if (::fchmod(fd.get(), existing.st_mode & 07777) != 0) {
            return fail(errorText(errno));
        }
    }
    if (auto error = writeAll(fd.get(), content)) {
        return fail(*error);
    }
    if (::fsync(fd.get()) != 0) {
        return fail(errorText(errno));
    }
    // The lock is held until the rename, so that no other save takes the file for a leftover.
    if (::rename(temporary->path.c_str(), file->c_str()) != 0) {
        return fail(errorText(errno));
    }
    static_cast<void>(::close(fd.release()));
    syncDirectory(directory);
    removeLeftovers(directory, targetName);
    return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    const std::size_t kNoLimit = std::string().max_size() - 1;
    RegularFileRead read = readRegularFile(file, kNoLimit, BeyondLimit::readPrefix);
    if (!read.failure.empty()) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace zentavo
