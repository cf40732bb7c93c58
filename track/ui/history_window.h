#pragma once

#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "track/race_history.h"

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace zentavo {

struct Settings;

// The kept races, newest first, with their figures; the personal best of each circuit and driver
// above them; what could not be read below. Opens a race in the viewer or on the lap chart (two
// or more together), deletes races (asking first; to the desktop's trash where there is one) and
// exports the table as CSV.
class HistoryWindow : public QWidget {
    Q_OBJECT

  public:
    HistoryWindow(std::filesystem::path folder, QStringList skippedJournals,
                  const Settings& settings, QWidget* parent = nullptr);

    // Reads the folder again.
    void reload();

  signals:
    void openRequested(const QString& file);
    void chartRequested(const QStringList& files);

  private:
    void fillTable();
    void fillBests();
    void updateButtons();
    std::vector<int> selectedRows() const;  // indexes into rows_, in the table's order
    QStringList selectedFiles() const;
    void openSelected();
    void chartSelected();
    void deleteSelected();
    void exportTable();

    std::filesystem::path folder_;
    QStringList skippedJournals_;
    const Settings& settings_;
    std::vector<HistoryRow> rows_;
    bool skippedReported_ = false;
    QLabel* bests_;
    QTableView* table_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* sorted_;
    QLabel* skipped_;
    QPushButton* open_;
    QPushButton* chart_;
    QPushButton* delete_;
    QPushButton* export_;
};

}  // namespace zentavo
