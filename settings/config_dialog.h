#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>

#include "settings/config_fields.h"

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

// The configuration dialog "Zentavo Config. Set.": re-reads the settings file when it is
// created, edits the settings record in place on Apply and saves it on OK.
class ConfigDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ConfigDialog(Settings& settings, QWidget* parent = nullptr,
                          std::filesystem::path settingsFile = "zentavo.conf");

    // The full path of the directory Dir1 has open.
    QString openDirectoryPath() const;
    // Opens |path| in Dir1; false, with Dir1 left where it was, when |path| names no directory
    // that can be opened.
    bool openDirectory(const QString& path);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QComboBox* Drive1;
    QTreeView* Dir1;
    QCheckBox* Check_fukan;
    QCheckBox* Check_syuukai;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

  public slots:
    void saveAndClose();
    void applyFields();
    void openVolume(int index);

  private:
    void createControls();
    void layOutControls();
    void listVolumes();
    void showVolumeOfOpenDirectory();
    void keepOpenDirectoryInView();
    void loadSettingsFile();
    void showFields(const ConfigFields& fields);
    ConfigFields shownFields() const;
    void selectStyle(std::optional<VoiceStyle> style);

    Settings& settings_;
    const std::filesystem::path settingsFile_;
    QFileSystemModel* directories_;
    QButtonGroup* styles_;
    bool followOpenDirectory_ = false;
};

}  // namespace zentavo
