/*
 * Checks the order in which the save and open commands ask the user, touch files and report
 * failures. A scripted view stands in for the main window: it answers from its fields and logs the
 * requests in calls, which the tests compare as a whole, so an extra or missing dialog fails them
 * too. The files are real ones in a temporary folder. At the end, the wording of the failure
 * warnings is checked on its own.
 */
#include "report/report_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_failure.h"
#include "settings/settings.h"
#include "support/temporary_folder.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;

// The main window as the commands see it: answers scripted, every request written down.
class ScriptedReportView final : public ReportCommandsView {
  public:
    // Logs the request before answering, as the other dialogs do, so a cancelled dialog also
    // appears in calls.
    bool askReportDetails() override {
        calls.push_back("details");
        return detailsAnswered;
    }
    std::optional<std::filesystem::path> askSaveFile() override {
        calls.push_back("save dialog");
        return chosenFile;
    }
    std::optional<std::filesystem::path> askOpenFile() override {
        calls.push_back("open dialog");
        return chosenFile;
    }
    // Reading the rows leaves no entry in calls: both functions are const and cannot add one.
    int lapRowCount() const override { return static_cast<int>(rows.size()); }
    std::vector<LapRow> lapRows() const override { return rows; }
    void selectLastLapRows() override { calls.push_back("select last rows"); }
    void warnFileFailure(const FileFailure& failure) override {
        calls.push_back("warning");
        failures.push_back(failure);
    }
    ViewerFile readForViewer(const std::filesystem::path& file) override {
        if (whileReading) {
            // The hook is emptied before it runs, because it may call openReport, which comes back
            // to this function; left in place it would call itself without end. It runs before the
            // outer file is read.
            std::exchange(whileReading, nullptr)();
        }
        return readViewerFile(file);
    }
    // Keeps only the text; the file and the load number are not checked here.
    void showReportText(const std::filesystem::path& /*file*/, const std::string& text,
                        int /*load*/) override {
        calls.push_back("viewer");
        shown = text;
    }

    bool detailsAnswered = true;  // OK, or false for Escape
    // Answers both file dialogs; empty means that the user cancelled.
    std::optional<std::filesystem::path> chosenFile;
    std::function<void()> whileReading;  // what the user does while the file is read
    std::vector<LapRow> rows;
    std::vector<std::string> calls;
    std::vector<FileFailure> failures;
    std::string shown;
};

// GoogleTest builds a new fixture for each test, so calls, settings and folder start fresh.
struct ReportCommandsTest : ::testing::Test {
    testing::TemporaryFolder folder;
    ScriptedReportView view;
    Settings settings;
};

// A file is chosen in advance, so if the save dialog did come up it would show in calls and the
// file would exist.
TEST_F(ReportCommandsTest, SaveWithoutLapsAsksOnlyForTheDetails) {
    view.chosenFile = folder.path() / "race.txt";
    saveReport(view, settings);
    EXPECT_THAT(view.calls, ElementsAre("details"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "race.txt"));
}

TEST_F(ReportCommandsTest, SaveWithTheDetailsDialogCancelledEndsThere) {
    view.rows = {{"1", "12.34"}};
    view.chosenFile = folder.path() / "race.txt";
    view.detailsAnswered = false;
    saveReport(view, settings);
    EXPECT_THAT(view.calls, ElementsAre("details"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "race.txt"));
}

// The chosen file stays empty, which cancels the save dialog. Nothing follows it in calls: no rows
// selected and no warning, since cancelling is not a failure.
TEST_F(ReportCommandsTest, SaveCancelledInTheFileDialogReadsNoRows) {
    view.rows = {{"1", "12.34"}};
    saveReport(view, settings);
    EXPECT_THAT(view.calls, ElementsAre("details", "save dialog"));
}

TEST_F(ReportCommandsTest, SaveWritesTheRowsWithTheDetailsOfTheMoment) {
    view.rows = {{"1", "12.34"}, {"3", "9.87"}};
    view.chosenFile = folder.path() / "race.txt";
    // The details are taken from the settings at the time of saving, so the expected text is built
    // from the same settings. The gap in the lap numbers has to stay.
    settings.circuitName = "Kestrow";
    saveReport(view, settings);
    EXPECT_THAT(view.calls, ElementsAre("details", "save dialog", "select last rows"));
    EXPECT_EQ(readWholeFile(*view.chosenFile), reportText(reportDetailsOf(settings), view.rows));
}

TEST_F(ReportCommandsTest, FailuresWarnOnceNamingTheFile) {
    view.rows = {{"1", "12.34"}};
    // The folder in between does not exist, so saving and reading fail for the same reason with
    // the same file name.
    view.chosenFile = folder.path() / "gone" / "race.txt";
    saveReport(view, settings);
    openReport(view);
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(view.failures.size(), 2U);
    EXPECT_EQ(view.failures[0].action, FileAction::SaveReport);
    EXPECT_EQ(view.failures[1].action, FileAction::ReadReport);
    for (const FileFailure& failure : view.failures) {
        EXPECT_EQ(failure.file, *view.chosenFile);
        EXPECT_EQ(failure.reason, "No such file or directory");
    }
    // After the failed save no rows are selected; the warning comes straight after the dialog.
    EXPECT_THAT(view.calls,
                ElementsAre("details", "save dialog", "warning", "open dialog", "warning"));
}

TEST_F(ReportCommandsTest, OpenShowsTheFileAsTheViewerShowsIt) {
    view.chosenFile = folder.path() / "race.txt";
    // Three kinds of line end in one file: CR LF, a lone CR and LF. The viewer gets a single line
    // feed for each.
    ASSERT_EQ(writeFileAtomically(*view.chosenFile, "Driver :Aoi\r\n1\r2\n"), std::nullopt);
    openReport(view);
    EXPECT_THAT(view.calls, ElementsAre("open dialog", "viewer"));
    EXPECT_EQ(view.shown, "Driver :Aoi\n1\n2\n");
}

TEST_F(ReportCommandsTest, OpenOfAFolderWarnsAndShowsNothing) {
    view.chosenFile = folder.path();
    openReport(view);
    EXPECT_THAT(view.calls, ElementsAre("open dialog", "warning"));
    // Only asks for some reason, not for its wording. With no failure recorded, at() throws and
    // the test fails instead of reading past the end.
    EXPECT_FALSE(view.failures.at(0).reason.empty());
}

// The user opens another file while the first is still read: only the latest one is shown.
TEST_F(ReportCommandsTest, AnOpenOvertakenWhileItsFileIsReadShowsNothing) {
    const auto first = folder.path() / "first.txt";
    const auto second = folder.path() / "second.txt";
    ASSERT_EQ(writeFileAtomically(first, "first\r\n"), std::nullopt);
    ASSERT_EQ(writeFileAtomically(second, "second\r\n"), std::nullopt);
    view.chosenFile = first;
    // Runs inside the first openReport, after its dialog and before its file is read. The inner
    // call picks and shows the second file; the outer one then reads the first, finds itself
    // overtaken and drops it. That gives two dialogs but one viewer.
    view.whileReading = [this, second] {
        view.chosenFile = second;
        openReport(view);
    };
    openReport(view);
    EXPECT_THAT(view.calls, ElementsAre("open dialog", "open dialog", "viewer"));
    EXPECT_EQ(view.shown, "second\n");
}

TEST(FileFailureWarning, NamesTheWindowTheFileAndTheReason) {
    // File and reason are the same in all cases, so the differences in title and text come from
    // the action alone. The settings warning has its own layout, a colon and one line feed, where
    // the others have a full stop and an empty line.
    const struct {
        FileAction action;
        const char* title;
        const char* text;
    } cases[] = {
        {FileAction::SaveSettings, "Zentavo Config. Set.",
         "The settings could not be saved to /r/zentavo.conf:\nPermission denied"},
        {FileAction::SaveReport, "Zentavo File Save",
         "The report could not be saved to /r/zentavo.conf.\n\nPermission denied"},
        {FileAction::ReadReport, "Zentavo Data Read",
         "The file /r/zentavo.conf could not be read.\n\nPermission denied"},
        {FileAction::ExportCsv, "Zentavo File Save",
         "The laps could not be saved to /r/zentavo.conf.\n\nPermission denied"},
    };
    for (const auto& c : cases) {
        const FileFailureWarning warning =
            fileFailureWarning({c.action, "/r/zentavo.conf", "Permission denied"});
        EXPECT_EQ(warning.title, c.title);
        EXPECT_EQ(warning.text, c.text);
    }
}

}  // namespace
}  // namespace zentavo
