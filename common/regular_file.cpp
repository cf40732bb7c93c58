#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace zentavo {
namespace {

std::string notRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "It is a folder, not a file.";
    }
    if (S_ISFIFO(mode)) {
        return "It is a pipe (FIFO), not a regular file.";
    }
    if (S_ISSOCK(mode)) {
        return "It is a socket, not a regular file.";
    }
    return "It is a device, not a regular file.";
}

RegularFileRead failed(std::string reason) { return {{}, std::move(reason), false}; }

class ReadDescriptor {
  public:
    explicit ReadDescriptor(const std::filesystem::path& file)
        // O_NONBLOCK: should the file be swapped for a FIFO after the check, the open still
        // returns at once and the second check below refuses it.
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    ~ReadDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t limit,
                                BeyondLimit beyondLimit) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return failed(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return failed(notRegularReason(status.st_mode));
    }
    const ReadDescriptor fd(file);
    if (fd.get() < 0) {
        return failed(std::strerror(errno));
    }
    if (::fstat(fd.get(), &status) != 0) {
        return failed(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return failed(notRegularReason(status.st_mode));
    }
    if (beyondLimit == BeyondLimit::readNothing &&
        static_cast<std::uintmax_t>(status.st_size) > static_cast<std::uintmax_t>(limit)) {
        return {};
    }
    RegularFileRead read;
    std::array<char, std::size_t{64} * 1024> chunk{};
    // One byte more than the limit tells a file that ends there from a longer one.
    while (read.bytes.size() <= limit) {
        const std::size_t wanted = std::min(chunk.size(), limit + 1 - read.bytes.size());
        const ssize_t got = ::read(fd.get(), chunk.data(), wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed(std::strerror(errno));
        }
        if (got == 0) {
            read.whole = true;
            return read;
        }
        read.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    read.bytes.resize(limit);
    if (beyondLimit == BeyondLimit::readNothing) {
        read.bytes.clear();  // the file grew past the limit while it was read
    }
    return read;
}

}  // namespace zentavo
