#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zentavo {

// What a bounded read of a file gave.
struct RegularFileRead {
    std::string bytes;    // at most the limit
    std::string failure;  // why nothing was read; empty when the read worked
    bool whole = false;   // the file ended within the limit
};

enum class BeyondLimit {
    readPrefix,  // read the first |limit| bytes of a longer file
    readNothing  // a longer file is not read at all
};

// Whether the errno of a failed look at a file means there is no such file (or a part of its
// path is none).
bool isMissingFileError(int error);

// A file opened for reading only when it is a regular file (after following symbolic links). A
// FIFO, device, socket or directory is never opened, so that no read can block on it or flood
// the reader, and the open does not wait for a writer; a name given to another file between the
// look and the open is refused too.
class RegularFile {
  public:
    explicit RegularFile(const std::filesystem::path& file);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }  // -1 unless open
    std::uint64_t size() const { return size_; }    // at the open
    // Whether it did not open because there is no such file (or a part of its path is none).
    bool isMissing() const { return missing_; }
    // Why it did not open, for the user; empty when it is open.
    const std::string& failure() const { return failure_; }

  private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
    bool missing_ = false;
    std::string failure_;
};

// Reads |file| when it is a regular file (after following symbolic links). A FIFO, device,
// socket or directory is never opened for reading, so that no such file can block or flood the
// reader; it fails with a reason instead.
RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t limit,
                                BeyondLimit beyondLimit);

}  // namespace zentavo
