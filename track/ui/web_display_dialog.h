#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zentavo {

class WebDisplayService;

// View > "Web display…": the switch of the web display, the address the phones open as text
// and as a QR code, and how many phones follow it. It is no modal dialog, so the trigger
// takes presses while it is open.
class WebDisplayDialog : public QDialog {
    Q_OBJECT

  public:
    WebDisplayDialog(WebDisplayService& service, QWidget* parent = nullptr);

  private:
    void showState();
    void showQrCode(const QString& address);
    int qrCodeWidth() const;

    WebDisplayService& service_;
    QCheckBox* on_ = nullptr;
    QComboBox* listenAddress_ = nullptr;
    QCheckBox* keep_ = nullptr;
    QLabel* address_ = nullptr;
    QLabel* qrCode_ = nullptr;
    QLabel* phones_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace zentavo
