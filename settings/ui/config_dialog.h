#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>

#include "settings/config_fields.h"
#include "settings/settings_location.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace zentavo {

struct Settings;

// The configuration dialog "Zentavo Config. Set.": re-reads the settings file when
// it is created, edits the settings record in place on Apply and saves it on OK.
class ConfigDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ConfigDialog(Settings& settings, QWidget* parent = nullptr,
                          std::filesystem::path settingsFile = settingsFileInUse());

  private:
    // The full path of the directory the tree has open.
    QString openDirectoryPath() const;
    // Opens |path| in the tree; false, with the tree left where it was, when |path| names no
    // directory that can be opened.
    bool openDirectory(const QString& path);
    void saveAndClose();
    void applyFields();
    void openVolume(int index);
    void createControls();
    void giveToolTips();
    void layOutControls();
    void listVolumes();
    void showVolumeOfOpenDirectory();
    void keepOpenDirectoryInView();
    void showVoiceFolderCheck();
    void loadSettingsFile();
    void showFields(const ConfigFields& fields);
    ConfigFields shownFields() const;
    void selectStyle(std::optional<VoiceStyle> style);

    Settings& settings_;
    const std::filesystem::path settingsFile_;
    QLabel* targetLapTimeLabel_ = nullptr;  // Label1
    QLabel* raceTimeLabel_ = nullptr;       // Label2
    QLabel* waveDirLabel_ = nullptr;        // Label3
    QLabel* averageLimitLabel_ = nullptr;   // Label4
    QLabel* circuitNameLabel_ = nullptr;    // Label5
    QLabel* driverNameLabel_ = nullptr;     // Label6
    QComboBox* volumes_ = nullptr;          // Drive1
    QTreeView* directoryTree_ = nullptr;    // Dir1
    QLabel* voiceFolderCheck_ = nullptr;    // how much of a voice the open directory holds
    QCheckBox* noCount_ = nullptr;          // Check_fukan
    QCheckBox* callLapCount_ = nullptr;     // Check_syuukai
    QLineEdit* targetLapTime_ = nullptr;    // Text1
    QLineEdit* raceTime_ = nullptr;         // Text2, in minutes
    QLineEdit* averageLimit_ = nullptr;     // Text3
    QLineEdit* circuitName_ = nullptr;      // Text4
    QLineEdit* driverName_ = nullptr;       // Text5
    QGroupBox* modeFrame_ = nullptr;        // Frame1
    QRadioButton* ornivar_ = nullptr;       // Option1
    QRadioButton* yuvessa_ = nullptr;       // Option2
    QRadioButton* simple_ = nullptr;        // Option3
    QRadioButton* silent_ = nullptr;        // Option4
    QPushButton* ok_ = nullptr;             // Command2
    QPushButton* cancel_ = nullptr;         // Command3
    QPushButton* apply_ = nullptr;          // Command4
    QFileSystemModel* directories_ = nullptr;
    QButtonGroup* styles_ = nullptr;
    bool followOpenDirectory_ = false;
};

}  // namespace zentavo
