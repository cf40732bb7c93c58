#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zentavo {

struct Settings;

// The report details dialog "Zentavo File Save": circuit name, driver name and date
// text of the next report. OK stores the three fields in the settings; closing the window stores
// nothing.
class ReportDetailsDialog : public QDialog {
    Q_OBJECT

  public:
    using Clock = std::function<QDateTime()>;

    explicit ReportDetailsDialog(
        Settings& settings, QWidget* parent = nullptr,
        Clock now = [] { return QDateTime::currentDateTime(); });

  private:
    void fillFields();
    void storeDetails();

    QLabel* circuitNameLabel_;  // Label1
    QLineEdit* circuitName_;    // Text1
    QLabel* driverNameLabel_;   // Label2
    QLineEdit* driverName_;     // Text2
    QLabel* dateLabel_;         // Label3
    QLineEdit* date_;           // Text3
    QPushButton* ok_;           // Command1
    Settings& settings_;
    const Clock now_;
};

}  // namespace zentavo
