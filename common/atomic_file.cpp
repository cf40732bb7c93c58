#include "common/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zentavo {
namespace {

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

}  // namespace

std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content) {
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // O_EXCL with a name of our own instead of mkstemp, so that the new file gets the
    // permissions of an ordinary new file (mkstemp makes it private).
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        (directory / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp"))
            .string();
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        return errorText(errno);
    }
    auto fail = [&temporary](std::string reason) {
        ::unlink(temporary.c_str());
        return std::optional<std::string>(std::move(reason));
    };
    if (auto error = writeAll(fd.get(), content)) {
        return fail(*error);
    }
    if (::fsync(fd.get()) != 0) {
        return fail(errorText(errno));
    }
    if (::close(fd.release()) != 0) {
        return fail(errorText(errno));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail(errorText(errno));
    }
    return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) {
        return std::nullopt;
    }
    return content.str();
}

}  // namespace zentavo
