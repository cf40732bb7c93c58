/*
 * Runs the race history window on a temporary folder of kept races and checks its table, labels,
 * buttons and signals. Before each test, init() writes three races and one unreadable file, then
 * opens the window on that folder; cleanup() drops both again. The tests find widgets by object
 * name, select rows in the shown order and click the real buttons. Message boxes and file dialogs
 * are answered by handlers set up before the click that opens them.
 */
#include "track/ui/history_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "report/kept_races.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/modal_answer.h"
#include "support/temporary_folder.h"

using zentavo::testing::answerModal;
using zentavo::testing::control;

namespace {

namespace fs = std::filesystem;

// Builds a race under the fixed second name Marvask, with its laps numbered from 1 in the order
// given. Laps are text, as in a report, so "12" and "12.5" can be mixed.
zentavo::FinishedRace race(const std::string& circuit, const std::string& date,
                           const std::vector<std::string>& laps) {
    zentavo::FinishedRace finished{{circuit, "Marvask", date}, {}};
    int number = 0;
    for (const std::string& lap : laps) {
        finished.laps.push_back({std::to_string(++number), lap});
    }
    return finished;
}

}  // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<zentavo::testing::TemporaryFolder> home_;
    zentavo::Settings settings_;
    std::unique_ptr<zentavo::HistoryWindow> window_;

    fs::path races() const { return home_->path() / "races"; }
    QTableView* table() const { return control<QTableView>(*window_, "historyTable"); }
    // Reads through the view's own model, so row 0 is the top row as shown, also after sorting.
    QString cell(int row, int column) const {
        return table()->model()->index(row, column).data().toString();
    }
    QStringList column(int column) const {
        QStringList values;
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            values << cell(row, column);
        }
        return values;
    }
    void selectRows(std::initializer_list<int> rows) {
        // Select adds to what is selected, so an earlier choice has to be cleared first. Rows
        // widens the one index of column 0 to the whole row.
        table()->clearSelection();
        for (const int row : rows) {
            table()->selectionModel()->select(
                table()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

  private slots:
    void init() {
        home_ = std::make_unique<zentavo::testing::TemporaryFolder>();
        // The desktop trash lies in the Trash folder under XDG_DATA_HOME. Pointing it at the
        // temporary folder keeps the user's own trash out of the test and lets the delete test
        // find the file there.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home_->path().string()));
        // This limit is what leaves the 40 s lap below out of the average.
        settings_.averageLimit = "30";
        // The races are kept out of date order (20th, 22nd, 21st), so the newest-first listing
        // cannot simply be the order of keeping.
        zentavo::keepRace(races(), race("Park", "2026/12/20  10:00:00", {"12.5", "12", "13"}));
        zentavo::keepRace(races(), race("Park", "2026/12/22  10:00:00", {"11.9", "40", "12.1"}));
        zentavo::keepRace(races(), race("Hill", "2026/12/21  10:00:00", {"15"}));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the window reads the folder.
        std::ofstream(races() / "broken.txt") << "not a report";
        window_ = std::make_unique<zentavo::HistoryWindow>(races(), QStringList{"old journal"},
                                                           settings_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() {
        // The window goes before the folder it was opened on.
        window_.reset();
        home_.reset();
    }

    void listsTheKeptRacesNewestFirstWithTheirFigures() {
        QCOMPARE(column(0), QStringList({"2026/12/22  10:00:00", "2026/12/21  10:00:00",
                                         "2026/12/20  10:00:00"}));
        QCOMPARE(table()->model()->headerData(6, Qt::Horizontal).toString(),
                 QStringLiteral("Spread"));
        // 40 s is over the limit: the average and spread are of 11.9 and 12.1.
        const QStringList newest = {cell(0, 1), cell(0, 3), cell(0, 4),
                                    cell(0, 5), cell(0, 6), cell(0, 7)};
        // 11.9 and 12.1 average 12.00 and each lies 0.10 from it. The lap count of 3 and the total
        // of 64.00 still include the 40 s lap.
        QCOMPARE(newest, QStringList({"Park", "3", "11.90", "12.00", "0.10", "64.00"}));
        // One line for each pair of names, Hill before Park. Park's best comes from the race of
        // the 22nd, as 11.90 beats the 12.00 of the 20th.
        QCOMPARE(control<QLabel>(*window_, "historyBests")->text(),
                 QStringLiteral("Personal best  Hill / Marvask:  15.00  (2026/12/21  10:00:00)\n"
                                "Personal best  Park / Marvask:  11.90  (2026/12/22  10:00:00)"));
        // The label names both the entry handed to the constructor and the file that could not be
        // read as a report; that file stays where it is.
        const QString skipped = control<QLabel>(*window_, "historySkipped")->text();
        QVERIFY2(skipped.contains("old journal") && skipped.contains("broken.txt"),
                 qPrintable(skipped));
        QVERIFY(fs::exists(races() / "broken.txt"));
    }

    void sortsByAColumnAsNumbers() {
        table()->sortByColumn(4, Qt::AscendingOrder);
        QCOMPARE(column(4), QStringList({"11.90", "12.00", "15.00"}));
        // Two races have 3 laps. Only the counts are compared, so the order of the two is left
        // open.
        table()->sortByColumn(3, Qt::DescendingOrder);
        QCOMPARE(column(3), QStringList({"3", "3", "1"}));
    }

    void opensOneRaceAndChartsSeveralTogether() {
        QSignalSpy opened(window_.get(), &zentavo::HistoryWindow::openRequested);
        QSignalSpy charted(window_.get(), &zentavo::HistoryWindow::chartRequested);
        // Row 2 is the oldest race. Its file is named after its date, with dashes for slashes and
        // colons and an underscore for the two spaces.
        selectRows({2});
        QTest::mouseClick(control<QPushButton>(*window_, "historyOpen"), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0][0].toString().endsWith("2026-12-20_10-00-00.txt"));
        selectRows({0, 2});
        // Opening takes a single race, so the button is off while two rows are selected; charting
        // takes both and passes the files in table order.
        QVERIFY(!control<QPushButton>(*window_, "historyOpen")->isEnabled());
        QTest::mouseClick(control<QPushButton>(*window_, "historyChart"), Qt::LeftButton);
        QCOMPARE(charted.size(), 1);
        const QStringList files = charted[0][0].toStringList();
        QCOMPARE(files.size(), 2);
        QVERIFY(files[0].endsWith("2026-12-22_10-00-00.txt"));
        QVERIFY(files[1].endsWith("2026-12-20_10-00-00.txt"));
    }

    // Asked first; No keeps it, Yes moves it to the trash.
    void deletesARaceIntoTheTrashOnceAsked() {
        selectRows({1});
        // Set up before the click, because the question is asked and answered while the click is
        // being handled.
        answerModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
        QTest::mouseClick(control<QPushButton>(*window_, "historyDelete"), Qt::LeftButton);
        QCOMPARE(table()->model()->rowCount(), 3);

        QString question;
        answerModal<QMessageBox>([&question](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // The row is still selected after No, so the second click asks about the same race.
        QTest::mouseClick(control<QPushButton>(*window_, "historyDelete"), Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("Delete the race of 2026/12/21  10:00:00 (1 laps)?"));
        QCOMPARE(column(0), QStringList({"2026/12/22  10:00:00", "2026/12/20  10:00:00"}));
        QVERIFY(!fs::exists(races() / "2026-12-21_10-00-00.txt"));
        QVERIFY(fs::exists(home_->path() / "Trash" / "files" / "2026-12-21_10-00-00.txt"));
    }

    void exportsTheTableInItsOrder() {
        table()->sortByColumn(4, Qt::AscendingOrder);
        const fs::path file = home_->path() / "table.csv";
        answerModal<QFileDialog>([&file](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(file.string()));
            // accept() is protected in QFileDialog but public in QDialog, so it is called through
            // the base class.
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(control<QPushButton>(*window_, "historyExport"), Qt::LeftButton);
        // Binary mode keeps the line ends as written. getline drops the line feed only, which is
        // why the expected row ends in a carriage return.
        std::ifstream in(file, std::ios::binary);
        std::string header;
        std::string first;
        std::getline(in, header);
        std::getline(in, first);
        // Sorted by best lap, the race of the 22nd comes first. The file puts the two names last,
        // while the table shows the circuit in column 1.
        QCOMPARE(QString::fromStdString(first),
                 QStringLiteral("2026/12/22  10:00:00,3,11.90,12.00,0.10,64.00,Park,Marvask\r"));
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "history_window_test.moc"
