/*
 * Opens and reads files only after checking that they are regular ones. The constructor of
 * RegularFile looks at the name, opens it and looks again at what was opened; it throws no error
 * for a refusal but leaves the descriptor at -1 and a reason in failure_. The bounded read builds
 * on this, so the descriptor is closed on each way out of it.
 */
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
    // What is left for a file that is not regular: stat follows links, so a symbolic link does not
    // arrive here.
    return "It is a device, not a regular file.";
}

RegularFileRead failed(std::string reason) { return {{}, std::move(reason), false}; }

}  // namespace

bool isMissingFileError(int error) { return error == ENOENT || error == ENOTDIR; }

RegularFile::RegularFile(const std::filesystem::path& file) {
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) {
        // Looked at before strerror is called, which may itself set errno.
        missing_ = isMissingFileError(errno);
        failure_ = std::strerror(errno);
        return;
    }
    if (!S_ISREG(before.st_mode)) {
        failure_ = notRegularReason(before.st_mode);
        return;
    }
    // O_NONBLOCK: should the file be swapped for a FIFO after the look, the open still returns
    // at once and the second look below refuses it.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        failure_ = std::strerror(errno);
        return;
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        failure_ = std::strerror(errno);
    } else if (!S_ISREG(opened.st_mode)) {
        failure_ = notRegularReason(opened.st_mode);
    } else if (opened.st_ino != before.st_ino || opened.st_dev != before.st_dev) {
        failure_ = "It was replaced by another file while it was opened.";
    }
    // The descriptor is closed here because the destructor knows only descriptor_, which is not
    // set until all checks have passed.
    if (!failure_.empty()) {
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    size_ = static_cast<std::uint64_t>(opened.st_size);
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t limit,
                                BeyondLimit beyondLimit) {
    const RegularFile opened(file);
    if (!opened.isOpen()) {
        return failed(opened.failure());
    }
    if (beyondLimit == BeyondLimit::readNothing &&
        static_cast<std::uintmax_t>(opened.size()) > static_cast<std::uintmax_t>(limit)) {
        // No bytes, no failure and whole still false: this is how a caller tells a file that is
        // too long from an empty one, which has whole set.
        return {};
    }
    RegularFileRead read;
    std::array<char, std::size_t{64} * 1024> chunk{};
    // One byte more than the limit tells a file that ends there from a longer one.
    while (read.bytes.size() <= limit) {
        // With a limit of 100,000 the first read asks for 65,536 bytes and, if it gets them all,
        // the next for 34,465. Short reads just lead to another round.
        const std::size_t wanted = std::min(chunk.size(), limit + 1 - read.bytes.size());
        const ssize_t got = ::read(opened.descriptor(), chunk.data(), wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read so far are dropped, so a failure never comes with part of the content.
            return failed(std::strerror(errno));
        }
        if (got == 0) {
            read.whole = true;
            return read;
        }
        read.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    // The loop ended with the one extra byte in hand, so the file is longer than the limit; that
    // byte is cut off and whole stays false.
    read.bytes.resize(limit);
    if (beyondLimit == BeyondLimit::readNothing) {
        read.bytes.clear();  // the file grew past the limit while it was read
    }
    return read;
}

}  // namespace zentavo
