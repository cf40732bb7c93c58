#pragma once

#include <cstddef>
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

// Reads |file| when it is a regular file (after following symbolic links). A FIFO, device,
// socket or directory is never opened for reading, so that no such file can block or flood the
// reader; it fails with a reason instead.
RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t limit,
                                BeyondLimit beyondLimit);

}  // namespace zentavo
