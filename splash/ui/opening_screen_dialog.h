#pragma once

#include <QDialog>
#include <memory>

class QLabel;

namespace zentavo {

class ClipSlot;
class ClipSlotFactory;
struct Settings;

// The opening screen: a title card without title bar that stays until a character key
// or a click on its background closes it. The logo and the title play a clip each.
class OpeningScreenDialog : public QDialog {
    Q_OBJECT

  public:
    OpeningScreenDialog(const Settings& settings, ClipSlotFactory& slotFactory,
                        QWidget* parent = nullptr);
    ~OpeningScreenDialog() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showTexts();
    void onBackgroundClicked();
    void playLogoClip();
    void playTitleClip();
    void clicked(const QObject* element);

    const Settings& settings_;
    std::unique_ptr<ClipSlot> clipSlot_;  // MMControl1
    QWidget* frame_ = nullptr;            // Frame1, whose background closes the screen
    QLabel* logo_ = nullptr;              // imgLogo
    QLabel* companyProduct_ = nullptr;    // lblCompanyProduct
    QLabel* productName_ = nullptr;       // lblProductName
    QLabel* platform_ = nullptr;          // lblPlatform
    QLabel* version_ = nullptr;           // lblVersion
    QLabel* copyright_ = nullptr;         // lblCopyright
    QLabel* credits_ = nullptr;           // lblLicenseTo
    QLabel* warning_ = nullptr;           // lblWarning
};

// Shows the opening screen modally and returns when it has closed.
void showOpeningScreen(const Settings& settings, ClipSlotFactory& slotFactory,
                       QWidget* parent = nullptr);

}  // namespace zentavo
