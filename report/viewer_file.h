#pragma once

#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

// The most the viewer reads: a report of 10,000 laps is under half a megabyte, so a file beyond
// this is no report and would only hold the program up.
inline constexpr std::size_t kViewerFileLimit = std::size_t{16} * 1024 * 1024;

// A line of the view holds at most this many bytes; a longer line of the file goes on over the
// next lines of the view. Laying out one very long line takes the window seconds and cannot be
// done in steps.
inline constexpr std::size_t kViewerLineLimit = 4096;

// The view is filled in pieces of about this size, so the window goes on with its other work
// (the lap trigger, the clocks) between them.
inline constexpr std::size_t kViewerPieceSize = std::size_t{32} * 1024;

// What File > Open shows of a file: its viewer text, or why it cannot be shown.
struct ViewerFile {
    std::string text;     // viewerText of the file's bytes, long lines broken at the line limit
    std::string failure;  // empty when the file was read
};

// Reads |file| for the viewer. A file that is not a regular file (a FIFO, a device, a socket) is
// never opened, and one over kViewerFileLimit is not read; both fail with the reason. A stop
// asked for while it decodes ends the reading early, with part of the text.
ViewerFile readViewerFile(const std::filesystem::path& file, const std::stop_token& stop = {});

// |text| cut into consecutive pieces of at most kViewerPieceSize bytes, each ending at a line end
// where one falls within it and never inside a UTF-8 character. Joined, they are |text|.
std::vector<std::string_view> viewerPieces(std::string_view text);

}  // namespace zentavo
