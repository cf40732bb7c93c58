/*
 * Reads the kept races into rows_ and shows them through an item model behind a sorting proxy,
 * then acts on what is selected. A reload is the one way from the disk to the screen: it replaces
 * rows_, then fills the table, the personal bests and the buttons' states from it. The date cell
 * of a table row carries the race's index into rows_, which is how the selection and the export
 * find the race under whatever sorting is in force. Those indexes hold only until the next reload.
 * Opening and charting are passed on as signals with file names, while deleting and exporting are
 * done here.
 */
#include "track/ui/history_window.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/number_text.h"
#include "common/ui/file_failure_warning.h"
#include "settings/settings.h"
#include "track/ui/csv_file_dialog.h"

namespace zentavo {
namespace {

// The proxy compares the values under this role, not the shown text: as text, 10 laps would come
// before 9.
constexpr int kSortRole = Qt::UserRole;
// The race's index into rows_, set on the items of column 0 only.
constexpr int kRowRole = Qt::UserRole + 1;

// In the order of the column numbers that fillTable uses; a column moved here has to move there
// too. The texts are only marked here and are translated when the table is filled.
const char* const kHeaders[] = {QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Date"),
                                QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Circuit"),
                                QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Driver"),
                                QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Laps"),
                                QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Best"),
                                QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Average"),
                                QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Spread"),
                                QT_TRANSLATE_NOOP("zentavo::HistoryWindow", "Best 3 laps")};

QString text(const std::string& value) { return QString::fromStdString(value); }

QString fileText(const std::filesystem::path& file) { return QFile::decodeName(file.c_str()); }

// The model owns the item once it is set there. It is not editable because a double click opens
// the race and would otherwise start an edit too.
QStandardItem* cell(const QString& shown, const QVariant& sortValue) {
    auto* item = new QStandardItem(shown);
    item->setData(sortValue, kSortRole);
    item->setEditable(false);
    return item;
}

// A missing figure gives an empty cell with no sort value, rather than a zero that would rank as
// the fastest.
QStandardItem* hundredthsCell(const std::optional<std::int64_t>& hundredths) {
    return hundredths ? cell(text(hundredthsText(*hundredths)), QVariant::fromValue(*hundredths))
                      : cell(QString(), QVariant());
}

// Sorts by the full value, so two races that show the same rounded text can still be told apart.
QStandardItem* secondsCell(const std::optional<double>& seconds) {
    return seconds ? cell(text(secondsText(seconds)), *seconds) : cell(QString(), QVariant());
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

}  // namespace

// The settings are held by reference and read at each reload, so they must outlive the window; a
// changed average limit shows after the next reload.
HistoryWindow::HistoryWindow(std::filesystem::path folder, QStringList skippedJournals,
                             const Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window),
      folder_(std::move(folder)),
      skippedJournals_(std::move(skippedJournals)),
      settings_(settings),
      bests_(new QLabel(this)),
      table_(new QTableView(this)),
      model_(new QStandardItemModel(this)),
      sorted_(new QSortFilterProxyModel(this)),
      skipped_(new QLabel(this)),
      open_(button(tr("Open"), "historyOpen", this)),
      chart_(button(tr("Show on chart"), "historyChart", this)),
      delete_(button(tr("Delete…"), "historyDelete", this)),
      export_(button(tr("Export CSV…"), "historyExport", this)) {
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(tr("Zentavo History"));
    bests_->setObjectName(QStringLiteral("historyBests"));
    // The circuit and driver names come from the files; as plain text, markup in them is shown as
    // it stands and not interpreted.
    bests_->setTextFormat(Qt::PlainText);
    skipped_->setObjectName(QStringLiteral("historySkipped"));
    skipped_->setTextFormat(Qt::PlainText);
    skipped_->setWordWrap(true);
    table_->setObjectName(QStringLiteral("historyTable"));
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(kSortRole);
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultSectionSize(
        table_->fontMetrics().horizontalAdvance(tr("Best 3 laps")) + 16);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {open_, chart_, delete_, export_}) {
        buttons->addWidget(each);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bests_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    layout->addWidget(skipped_);
    resize(860, 480);

    connect(open_, &QPushButton::clicked, this, &HistoryWindow::openSelected);
    connect(chart_, &QPushButton::clicked, this, &HistoryWindow::chartSelected);
    connect(delete_, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(export_, &QPushButton::clicked, this, &HistoryWindow::exportTable);
    connect(table_, &QTableView::doubleClicked, this, &HistoryWindow::openSelected);
    // The selection model comes with setModel above, so this connection must follow it, and would
    // have to be made again after another setModel.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryWindow::updateButtons);
    reload();
}

void HistoryWindow::reload() {
    // With no folder nothing is read, and the window shows an empty table along with the journals
    // it was given as skipped.
    KeptRacesRead read = folder_.empty() ? KeptRacesRead{} : readKeptRaces(folder_);
    rows_ = historyRows(std::move(read.races), numericPrefixValueSingle(settings_.averageLimit));
    // Starts from a copy, so repeated reloads don't pile up the same messages in skippedJournals_.
    QStringList skipped = skippedJournals_;
    for (const SkippedFile& file : read.skipped) {
        skipped << skippedFileText(file);
        // Said once on the error stream; the window says it while it is open.
        if (!skippedReported_) {
            std::fprintf(stderr, "zentavo: skipped the kept race %s\n", file.text().c_str());
        }
    }
    // Set after the first read even when nothing was skipped: a file that first fails at a later
    // reload is named in the window only.
    skippedReported_ = true;
    skipped_->setText(skipped.isEmpty() ? QString() : tr("Skipped: %1").arg(skipped.join(u'\n')));
    skipped_->setVisible(!skipped.isEmpty());
    fillTable();
    fillBests();
    updateButtons();
}

void HistoryWindow::fillTable() {
    // Taken before the source is detached, so that a reload keeps the sorting the user chose; the
    // last step of the fill applies it again.
    const int sortColumn = sorted_->sortColumn();
    const Qt::SortOrder order = sorted_->sortOrder();
    // Filled apart from the sorted view, which would otherwise sort again at every cell.
    sorted_->setSourceModel(nullptr);
    // Clearing drops the headers along with the cells, so they are set anew each time.
    model_->clear();
    QStringList headers;
    for (const char* header : kHeaders) {
        headers << tr(header);
    }
    model_->setHorizontalHeaderLabels(headers);
    model_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const HistoryRow& row = rows_[i];
        const ReportDetails& details = row.race.details;
        const auto r = static_cast<int>(i);
        // The date sorts as text, which is the order of time only while it is written year first
        // with padded fields, like the sample used for the column's width below.
        QStandardItem* date = cell(text(details.reportDate), text(details.reportDate));
        // This is the index before sorting; the proxy carries it along to whichever table row the
        // race ends up in.
        date->setData(r, kRowRole);
        date->setToolTip(QDir::toNativeSeparators(fileText(row.race.file)));
        model_->setItem(r, 0, date);
        model_->setItem(r, 1, cell(text(details.circuitName), text(details.circuitName)));
        model_->setItem(r, 2, cell(text(details.driverName), text(details.driverName)));
        model_->setItem(r, 3, cell(QString::number(row.figures.laps), row.figures.laps));
        model_->setItem(r, 4, hundredthsCell(row.figures.best));
        model_->setItem(r, 5, secondsCell(row.figures.average));
        model_->setItem(r, 6, secondsCell(row.figures.spread));
        model_->setItem(r, 7, hundredthsCell(row.figures.bestThree));
    }
    sorted_->setSourceModel(model_);
    const QFontMetrics metrics = table_->fontMetrics();
    // Detaching the source left the table without columns, so the widths have to be given again at
    // each fill.
    table_->setColumnWidth(0,
                           metrics.horizontalAdvance(QStringLiteral("2026/12/22  14:05:09")) + 16);
    for (const int name : {1, 2}) {
        table_->setColumnWidth(name,
                               metrics.horizontalAdvance(QStringLiteral("Kestrow Park East")));
    }
    // Newest first until the user sorts by another column.
    table_->sortByColumn(sortColumn < 0 ? 0 : sortColumn,
                         sortColumn < 0 ? Qt::DescendingOrder : order);
}

void HistoryWindow::fillBests() {
    QStringList lines;
    for (const PersonalBest& best : personalBests(rows_)) {
        // The four values go in by a single arg call, so a name that happens to contain "%3" is
        // not taken for a placeholder.
        lines << tr("Personal best  %1 / %2:  %3  (%4)")
                     .arg(text(best.circuitName), text(best.driverName),
                          text(hundredthsText(best.best)), text(best.date));
    }
    bests_->setText(lines.isEmpty() ? tr("No race kept yet.") : lines.join(u'\n'));
}

// Besides following the selection, this must run after a reload, since a model reset empties the
// selection without emitting selectionChanged. Export depends on the rows alone, as it writes the
// whole table.
void HistoryWindow::updateButtons() {
    const auto selected = selectedRows().size();
    open_->setEnabled(selected == 1);
    chart_->setEnabled(selected >= 1);
    delete_->setEnabled(selected >= 1);
    export_->setEnabled(!rows_.empty());
}

// The selection model gives rows in no promised order, so they are sorted by table row first. If
// table row 5 holds race 0 and row 2 holds race 7, the pairs (5, 0) and (2, 7) become (2, 7) and
// (5, 0), and the result is 7, 0.
std::vector<int> HistoryWindow::selectedRows() const {
    std::vector<std::pair<int, int>> shown;  // the table's row, then the race's index
    // selectedRows gives the index in column 0, the one whose items hold kRowRole.
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        shown.emplace_back(index.row(), sorted_->data(index, kRowRole).toInt());
    }
    std::sort(shown.begin(), shown.end());
    std::vector<int> rows;
    rows.reserve(shown.size());
    for (const auto& [tableRow, race] : shown) {
        rows.push_back(race);
    }
    return rows;
}

QStringList HistoryWindow::selectedFiles() const {
    QStringList files;
    for (const int row : selectedRows()) {
        files << fileText(rows_[static_cast<std::size_t>(row)].race.file);
    }
    return files;
}

// A double click comes here too, but its index is not used: the selection decides, and nothing is
// emitted unless exactly one race is selected.
void HistoryWindow::openSelected() {
    const QStringList files = selectedFiles();
    if (files.size() == 1) {
        emit openRequested(files.constFirst());
    }
}

// The files go out in the table's order, so the current sorting sets the order of the races in the
// signal.
void HistoryWindow::chartSelected() {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        emit chartRequested(files);
    }
}

void HistoryWindow::deleteSelected() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) {
        return;
    }
    // Refers into rows_, so it must not be used after the reload below; it only serves the wording
    // for a single race.
    const HistoryRow& first = rows_[static_cast<std::size_t>(rows.front())];
    const QString question = rows.size() == 1 ? tr("Delete the race of %1 (%2 laps)?")
                                                    .arg(text(first.race.details.reportDate),
                                                         QString::number(first.figures.laps))
                                              : tr("Delete these %1 races?").arg(rows.size());
    // No is the default button, so pressing Enter at once deletes nothing.
    if (QMessageBox::question(this, tr("Zentavo History"), question,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    QStringList failed;
    // One file that fails does not stop the others. The reload waits until the loop is over,
    // because it replaces rows_ and the selection that the list is made from.
    for (const QString& file : selectedFiles()) {
        // The desktop's trash where there is one; removed otherwise.
        if (!QFile::moveToTrash(file) && !QFile::remove(file)) {
            failed << QDir::toNativeSeparators(file);
        }
    }
    // Runs even when some files failed, and before the warning, so the table behind it already
    // shows what is left.
    reload();
    if (!failed.isEmpty()) {
        QMessageBox::warning(this, tr("Zentavo History"),
                             tr("These races could not be deleted:\n%1").arg(failed.join(u'\n')));
    }
}

// Writes all rows, whatever is selected, in the order the table shows; cancelling the dialog ends
// it without writing.
void HistoryWindow::exportTable() {
    const std::optional<CsvTarget> target = chooseCsvFile(this);
    if (!target) {
        return;
    }
    std::vector<HistoryRow> shown;
    shown.reserve(rows_.size());
    for (int row = 0; row < sorted_->rowCount(); ++row) {
        // Goes from the sorted row back to the race: if the table's top row carries index 4,
        // rows_[4] is written first.
        const int race = sorted_->data(sorted_->index(row, 0), kRowRole).toInt();
        shown.push_back(rows_[static_cast<std::size_t>(race)]);
    }
    const std::string csv = historyCsv(shown, target->style);
    if (const auto failure = writeLapsCsvFile(target->file, csv)) {
        QMessageBox::warning(this, tr("Zentavo History"),
                             tr("The table could not be saved to %1.\n\n%2")
                                 .arg(QDir::toNativeSeparators(fileText(target->file)),
                                      fileFailureReasonText(*failure)));
    }
}

}  // namespace zentavo
