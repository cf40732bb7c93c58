#pragma once

#include <QObject>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/race_journal.h"
#include "settings/settings.h"

class QWidget;

namespace zentavo {

// The journal of the main window's race and the kept races: the folders by the XDG rule, each
// race that ends written into the kept races' folder, the journals of crashed sessions read at
// start-up. A folder that takes nothing is named in one warning that does not wait for an
// answer, so timing goes on. The window owns it and destroys it before the lap timer.
class RaceKeeping : public QObject, private RaceKeeper {
    Q_OBJECT

  public:
    RaceKeeping(LapTimer& lapTimer, const Settings& settings, QWidget* window);
    ~RaceKeeping() override;

    // Keeps the races of the journals that earlier sessions left and, when one left a race
    // open, offers it through |ask|; a yes hands its entries to |restore| and takes them over.
    void recover(const std::function<bool(const QString&)>& ask,
                 const std::function<void(const std::vector<JournalEntry>&)>& restore);
    // The session ends: the race in progress is kept.
    void quit();

    const std::optional<std::filesystem::path>& keptRacesFolder() const { return keptFolder_; }
    // The journals skipped at start-up, one line each.
    const QStringList& skippedJournals() const { return skipped_; }

  signals:
    void raceKept();

  private:
    bool keep(const FinishedRace& race) override;
    void warnOnce(const QString& text, bool& warned);
    // The journal's write failure in the program's language.
    QString journalWarningText() const;

    LapTimer& lapTimer_;
    QWidget* window_;
    std::optional<std::filesystem::path> stateFolder_;
    std::optional<std::filesystem::path> keptFolder_;
    std::unique_ptr<RaceJournal> journal_;
    QStringList skipped_;
    bool journalWarned_ = false;
    bool keepWarned_ = false;
};

}  // namespace zentavo
