#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zentavo {

struct Settings;

// The report details dialog "Zentavo File Save": circuit name, driver name and date text of
// the next report. OK stores the three fields in the settings; closing the window stores
// nothing.
class ReportDetailsDialog : public QDialog {
    Q_OBJECT

  public:
    using Clock = std::function<QDateTime()>;

    explicit ReportDetailsDialog(
        Settings& settings, QWidget* parent = nullptr,
        Clock now = [] { return QDateTime::currentDateTime(); });

    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label3;
    QLineEdit* Text3;
    QPushButton* Command1;

  private:
    void fillFields();
    void storeDetails();

    Settings& settings_;
    const Clock now_;
};

}  // namespace zentavo
