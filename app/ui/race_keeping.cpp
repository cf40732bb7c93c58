/*
 * Ties the lap timer to a journal on disk and writes finished races out as files. The constructor
 * settles both folders; if either is missing no journal is made, and recover() and quit() then do
 * nothing. The journal is given this object as its keeper, and recover() sends the races left by
 * earlier sessions through the same keep(). Failures of the journal and of keep() meet in
 * warnOnce(), with a flag for each of the two kinds.
 */
#include "app/ui/race_keeping.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/ui/file_failure_warning.h"
#include "report/report_writer.h"

namespace zentavo {
namespace {

// The date is in local time. localtime_r fills the struct given here, not the static one that
// localtime shares between callers.
std::string dateTextNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return reportDateText(local);
}

QString folderText(const std::filesystem::path& folder) {
    return QDir::toNativeSeparators(QFile::decodeName(folder.c_str()));
}

}  // namespace

RaceKeeping::RaceKeeping(LapTimer& lapTimer, const Settings& settings, QWidget* window)
    : lapTimer_(lapTimer),
      window_(window),
      stateFolder_(journalFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))),
      keptFolder_(zentavo::keptRacesFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))) {
    // keep() dereferences keptFolder_ without a test, which holds because it is reached through
    // the journal or recover(), and both need journal_ set.
    if (!stateFolder_ || !keptFolder_) {
        std::fputs(
            "zentavo: neither XDG_STATE_HOME, XDG_DATA_HOME nor HOME is an absolute path; "
            "races are neither journalled nor kept\n",
            stderr);
        return;
    }
    // The cast to the private base is made here because make_unique has no access to it. The
    // callback ignores its argument and builds the text from journal_, so it relies on journal_
    // being assigned before it runs.
    journal_ = std::make_unique<RaceJournal>(
        *stateFolder_, settings, static_cast<RaceKeeper&>(*this), dateTextNow,
        [this](const std::string&) { warnOnce(journalWarningText(), journalWarned_); });
    lapTimer_.setJournal(journal_.get());
}

// Detaches the timer before the members go, so that it keeps no pointer to a destroyed journal.
// The timer must still be alive here.
RaceKeeping::~RaceKeeping() { lapTimer_.setJournal(nullptr); }

void RaceKeeping::recover(const std::function<bool(const QString&)>& ask,
                          const std::function<void(const std::vector<JournalEntry>&)>& restore) {
    if (!journal_) {
        return;
    }
    JournalRecovery recovery(*stateFolder_);
    for (const SkippedFile& file : recovery.skipped()) {
        std::fprintf(stderr, "zentavo: skipped the journal %s\n", file.text().c_str());
        skipped_ << skippedFileText(file);
    }
    bool allKept = true;
    for (const FinishedRace& race : recovery.races()) {
        // keep() stands first so that an earlier failure does not short-circuit it: if the first
        // of three races fails, the other two are still written and allKept stays false.
        allKept = keep(race) && allKept;
    }
    // One race that was not kept leaves the journals in place, since they still hold its laps.
    if (allKept) {
        recovery.removeSpentJournals();
    }
    if (const auto& unclosed = recovery.unclosed()) {
        // A press that came while the question was up has started a race of its own: the old
        // race stays in the history only.
        const QString question =
            tr("The last race (%1 laps, %2) was not closed. Restore it?")
                .arg(QString::number(unclosed->laps), QString::fromStdString(unclosed->dateText));
        if (ask(question) && lapTimer_.waiting() && lapTimer_.lapCount() == 0) {
            // With no journal attached, restoring the old entries does not journal them a second
            // time; adopt() then hands them over together.
            lapTimer_.setJournal(nullptr);
            restore(unclosed->entries);
            lapTimer_.setJournal(journal_.get());
            journal_->adopt(unclosed->entries);
        }
    }
}

void RaceKeeping::quit() {
    if (journal_) {
        journal_->quit();
    }
}

// An empty failure means the race was written; raceKept() is emitted in that case alone.
bool RaceKeeping::keep(const FinishedRace& race) {
    const KeptRaceWrite written = keepRace(*keptFolder_, race);
    if (!written.failure.empty()) {
        warnOnce(tr("The race of %1 cannot be kept in %2.\n\n%3")
                     .arg(QString::fromStdString(race.details.reportDate), folderText(*keptFolder_),
                          fileFailureReasonText(written.failure)),
                 keepWarned_);
        return false;
    }
    emit raceKept();
    return true;
}

QString RaceKeeping::journalWarningText() const {
    return tr("The race journal cannot be written in %1; timing goes on, and the laps are kept "
              "in memory until the folder takes them.\n\n%2")
        .arg(QString::fromStdString(journal_->file().folder().string()),
             fileFailureReasonText(journal_->writeFailure()));
}

// Shown once the handler that failed has returned, and without waiting for an answer.
void RaceKeeping::warnOnce(const QString& text, bool& warned) {
    // Each failure reaches the error stream, but the box comes up for the first of its kind only.
    std::fprintf(stderr, "zentavo: %s\n", qPrintable(text));
    if (warned) {
        return;
    }
    warned = true;
    // With this object as context, a queued call still pending when it is destroyed is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zentavo"), text,
                                        QMessageBox::Ok, window_);
            box->setObjectName(QStringLiteral("keepingWarning"));
            // The box frees itself when closed; if window_ goes first, it takes the box along as
            // its child.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::NonModal);
            box->show();
        },
        Qt::QueuedConnection);
}

}  // namespace zentavo
