/*
 * Reads a file into text the viewer can lay out quickly, and cuts such text into pieces for
 * step-by-step display. Over-long lines are broken first, and both kinds of cut go through one
 * helper that keeps UTF-8 characters whole.
 */
#include "report/viewer_file.h"

#include "common/regular_file.h"
#include "report/report_writer.h"

namespace zentavo {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// The longest prefix of |text| of at most |limit| bytes that does not cut a UTF-8 character
// (at least one character, so that the text always moves on).
std::size_t wholeCharacters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t end = limit;
    // text[end] is the first byte left out; if it continues a character, the cut moves back to
    // that character's start. For "abc" plus a three-byte character and a limit of 4, the cut is
    // at 3.
    while (end > 0 && isContinuationByte(text[end])) {
        --end;
    }
    if (end > 0) {
        return end;
    }
    // No character starts within the limit after the first byte, so that byte and its continuation
    // bytes go together, even past the limit. A result of 0 would make the callers loop forever.
    end = 1;
    while (end < text.size() && isContinuationByte(text[end])) {
        ++end;
    }
    return end;
}

std::string withLongLinesBroken(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        // A line of 10,000 ASCII bytes becomes 4096, 4096 and 1808; one of exactly 4096 stays
        // whole.
        while (line.size() > kViewerLineLimit) {
            const std::size_t cut = wholeCharacters(line, kViewerLineLimit);
            shown.append(line.substr(0, cut)).push_back('\n');
            line.remove_prefix(cut);
        }
        shown.append(line);
        if (lineEnd == std::string_view::npos) {
            break;
        }
        shown.push_back('\n');
        text.remove_prefix(lineEnd + 1);
    }
    return shown;
}

}  // namespace

ViewerFile readViewerFile(const std::filesystem::path& file, const std::stop_token& stop) {
    const RegularFileRead read = readRegularFile(file, kViewerFileLimit, BeyondLimit::readNothing);
    if (!read.failure.empty()) {
        return {{}, read.failure};
    }
    if (!read.whole) {
        return {{},
                "It is larger than " +
                    std::to_string(kViewerFileLimit / (std::size_t{1024} * 1024)) +
                    " MiB, more than the viewer shows."};
    }
    return {withLongLinesBroken(viewerText(read.bytes, stop)), {}};
}

std::vector<std::string_view> viewerPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t size = wholeCharacters(text, kViewerPieceSize);
        if (size < text.size()) {
            // Moves the cut back to just after the last line end. Without one the full size
            // stands, and the final piece is never shortened.
            const std::size_t lastLineEnd = text.substr(0, size).rfind('\n');
            if (lastLineEnd != std::string_view::npos) {
                size = lastLineEnd + 1;
            }
        }
        pieces.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return pieces;
}

}  // namespace zentavo
