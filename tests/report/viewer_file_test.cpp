/*
 * Reads real files from a temporary folder the way the viewer does and checks the text or the
 * refusal that comes back. readViewerFile returns both a text and a failure: an empty failure
 * means the text counts, and a refusal leaves the text empty. viewerPieces works on text already
 * in memory, so its cases need no file. The size constants come from the code under test, so the
 * inputs move with the limits.
 */
#include "report/viewer_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(ViewerFile, ShowsAReportAsText) {
    const testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "race.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the read below.
    std::ofstream(file, std::ios::binary) << "Driver :山田\r\n1             12.34\r\n";

    const ViewerFile shown = readViewerFile(file);

    EXPECT_EQ(shown.failure, "");
    EXPECT_EQ(shown.text, "Driver :山田\n1             12.34\n");
}

// None of these is opened for reading, so none can block the window or flood the memory.
TEST(ViewerFile, RefusesWhatIsNoReportAndSaysWhy) {
    const testing::TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path large = folder.path() / "large.txt";
    std::ofstream(large, std::ios::binary) << "";
    // Resizing sets the length without writing the bytes. One byte over the limit is refused,
    // while the file of exactly the limit must still be read.
    fs::resize_file(large, kViewerFileLimit + 1);
    const fs::path atLimit = folder.path() / "at-limit.txt";
    std::ofstream(atLimit, std::ios::binary) << "";
    fs::resize_file(atLimit, kViewerFileLimit);
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {fifo, "FIFO"},
        {"/dev/zero", "device"},
        {"/dev/null", "device"},
        {folder.path(), "folder"},
        {large, "larger than 16 MiB"},
        {folder.path() / "missing.txt", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const ViewerFile shown = readViewerFile(c.file);
        EXPECT_THAT(shown.failure, HasSubstr(c.reason));
        EXPECT_EQ(shown.text, "");
    }
    EXPECT_EQ(readViewerFile(atLimit).failure, "");
}

TEST(ViewerFile, BreaksLinesTooLongToLayOutAtOnce) {
    const testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "one-line.txt";
    // Three-byte characters, so the cut must fall between characters.
    std::string line;
    // The line ends up longer than two full view lines, so it needs at least two cuts.
    while (line.size() < 2 * kViewerLineLimit + 100) {
        line += "山";
    }
    std::ofstream(file, std::ios::binary) << "short\r\n" << line << "\r\nend";

    const ViewerFile shown = readViewerFile(file);

    std::string joined;
    std::size_t start = 0;
    // This takes the view lines that end in a line feed; the last one, "end", has none and is
    // added after the loop.
    for (std::size_t end = shown.text.find('\n'); end != std::string::npos;
         start = end + 1, end = shown.text.find('\n', start)) {
        const std::string viewLine = shown.text.substr(start, end - start);
        EXPECT_LE(viewLine.size(), kViewerLineLimit);
        // "short" has 5 bytes, which leaves 2. The other lines hold three-byte characters only, so
        // a remainder other than 0 would mean a split character.
        EXPECT_EQ(viewLine.size() % 3, viewLine == "short" ? 2U : 0U);
        joined += viewLine;
    }
    EXPECT_EQ(joined + shown.text.substr(start), "short" + line + "end");
}

TEST(ViewerFile, PiecesEndAtLineEndsAndJoinToTheText) {
    std::string laps;
    for (int lap = 1; laps.size() < 3 * kViewerPieceSize; ++lap) {
        laps += std::to_string(lap) + "             12.34\n";
    }
    // Ten bytes more than a piece may hold, with no line end to cut at, so the size limit alone
    // must force the cut.
    const std::string noLineEnds(kViewerPieceSize + 10, 'x');
    const struct {
        const char* name;
        std::string text;
        bool piecesEndLines;
    } cases[] = {
        {"laps", laps, true},
        {"no line ends", noLineEnds, false},
        {"one line", "one line", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pieces = viewerPieces(c.text);
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].size(), kViewerPieceSize);
            // This also settles the empty text: it must give no pieces at all, not one empty
            // piece.
            EXPECT_FALSE(pieces[i].empty());
            if (c.piecesEndLines) {
                EXPECT_EQ(pieces[i].back(), '\n');
            }
            joined += pieces[i];
        }
        EXPECT_EQ(joined, c.text);
    }
}

}  // namespace
}  // namespace zentavo
