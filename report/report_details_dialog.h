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
class Form3 : public QDialog {
    Q_OBJECT

  public:
    using Clock = std::function<QDateTime()>;

    explicit Form3(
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
    void Form_Load();
    void Command1_Click();

    Settings& settings_;
    const Clock now_;
};

}  // namespace zentavo
