#pragma once

#include <QDialog>
#include <memory>

class QLabel;

namespace zentavo {

class ClipSlot;
class ClipSlotFactory;
struct Settings;

// The opening screen: a title card without title bar that stays until a character key or a
// click on its background closes it. The logo and the title play a clip each.
class OpeningScreenDialog : public QDialog {
    Q_OBJECT

  public:
    OpeningScreenDialog(const Settings& settings, ClipSlotFactory& slotFactory,
                        QWidget* parent = nullptr);
    ~OpeningScreenDialog() override;

    QWidget* Frame1;
    QLabel* imgLogo;
    QLabel* lblCompanyProduct;
    QLabel* lblProductName;
    QLabel* lblPlatform;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblLicenseTo;
    QLabel* lblWarning;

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
    std::unique_ptr<ClipSlot> MMControl1;
};

// Shows the opening screen modally and returns when it has closed.
void showOpeningScreen(const Settings& settings, ClipSlotFactory& slotFactory,
                       QWidget* parent = nullptr);

}  // namespace zentavo
