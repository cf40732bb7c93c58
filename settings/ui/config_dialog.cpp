/*
 * Shows the settings record in a modal dialog with a folder tree and writes the edits back. Data
 * goes round through ConfigFields: loadSettingsFile fills the record from the file and showFields
 * puts it in the controls; shownFields collects the controls again, applyFields stores them in the
 * record, and saveAndClose also writes the file. The tree's current row is the open folder, and
 * the volume box and the voice check line follow it by signals. Since some changes made in code
 * emit the same signals as the user's, signal blockers and followOpenDirectory_ keep the two
 * apart.
 */
#include "settings/ui/config_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>
#include <utility>

#include "common/install_paths.h"
#include "common/ui/file_failure_warning.h"
#include "common/ui/object_name.h"
#include "settings/settings_file.h"
#include "settings/ui/folder_icon_provider.h"
#include "voice/voice_folder_check.h"

namespace zentavo {
namespace {

QString toQString(const std::string& text) { return QString::fromStdString(text); }
std::string toStdString(const QString& text) { return text.toStdString(); }

// A folder needs the read permission to be listed and the execute permission to be entered, so a
// folder with just one of them is refused.
bool isOpenableDirectory(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Climbs from |index| to the top, counting |index| itself as on the path: with /home/a/voice open,
// /home is on it and /media is not. The model's invisible root is an invalid index, which no step
// equals, so it gives false.
bool isOnPathTo(const QModelIndex& ancestor, const QModelIndex& index) {
    for (QModelIndex step = index; step.isValid(); step = step.parent()) {
        if (step == ancestor) {
            return true;
        }
    }
    return false;
}

std::filesystem::path absoluteOrAsGiven(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute;
}

// On a first start the bundled voice, so that the first OK stores a folder that speaks; the
// working folder otherwise.
QString directoryListStart(const std::filesystem::path& settingsFile) {
    const auto voice =
        firstStartVoiceFolder(settingsFile, QCoreApplication::applicationDirPath().toStdString(),
                              QLocale::system().name().toStdString());
    return voice ? QString::fromStdString(voice->string()) : QDir::currentPath();
}

}  // namespace

// The order matters: the later steps use the controls that createControls makes, and the volumes
// are listed before a folder opens so that the volume box can show the right one. The start folder
// is opened first and stays if the stored one cannot be opened. |settings| is held by reference,
// so it must outlive the dialog.
ConfigDialog::ConfigDialog(Settings& settings, QWidget* parent, std::filesystem::path settingsFile)
    : QDialog(parent), settings_(settings), settingsFile_(std::move(settingsFile)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Zentavo Config. Set."));
    setModal(true);
    createControls();
    giveToolTips();
    layOutControls();
    listVolumes();
    openDirectory(directoryListStart(settingsFile_));
    loadSettingsFile();
}

// What each control does, for a user who hovers it.
void ConfigDialog::giveToolTips() {
    const std::pair<QWidget*, QString> tips[] = {
        {volumes_, tr("The drive or mount point whose folders the list below shows")},
        {directoryTree_, tr("The voice folder: the WAV clips the laps are announced with")},
        {voiceFolderCheck_, tr("How many of the voice's clips the open folder holds")},
        {noCount_, tr("Ignore a lap of 3 seconds or less, such as a double trigger")},
        {callLapCount_, tr("Say the lap number before the lap time")},
        {targetLapTime_, tr("The lap time, in seconds, that Ornivar and Yuvessa compare "
                            "each lap with")},
        {raceTime_, tr("The race's length in minutes; once it has run out, a finish "
                       "call follows every lap")},
        {averageLimit_, tr("Laps of this many seconds or more stay out of the average")},
        {ornivar_, tr("A remark instead of the time for a lap slower than the target")},
        {yuvessa_, tr("Praise before the time for a lap faster than the target")},
        {simple_, tr("Always the lap time")},
        {silent_, tr("Only the finish call")},
        {circuitName_, tr("The circuit, written in the head of saved reports")},
        {driverName_, tr("The driver, written in the head of saved reports")},
        {ok_, tr("Use these settings and save them in the settings file")},
        {cancel_, tr("Close without saving the settings file")},
        {apply_, tr("Use these settings now, without saving or closing")},
    };
    for (const auto& [control, tip] : tips) control->setToolTip(tip);
}

// Makes the controls as children of the dialog, which deletes them, and connects them. The texts
// "Text1" to "Text5" are replaced when showFields runs at the end of construction.
void ConfigDialog::createControls() {
    waveDirLabel_ = named(new QLabel(tr("Wave File Directory"), this), "Label3");
    volumes_ = named(new QComboBox(this), "Drive1");
    // Mount points can be long paths; they must not widen the dialog.
    volumes_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    volumes_->setMinimumContentsLength(8);
    directories_ = new QFileSystemModel(this);
    // The model does not take ownership of its icon provider, so the provider is made a child of
    // the model and is deleted with it.
    directories_->setIconProvider(new FolderIconProvider(directories_));
    directories_->setFilter(QDir::AllDirs | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot);
    directories_->setRootPath(QDir::rootPath());
    directoryTree_ = named(new QTreeView(this), "Dir1");
    directoryTree_->setModel(directories_);
    directoryTree_->setHeaderHidden(true);
    directoryTree_->setIndentation(12);
    // Deep paths scroll sideways instead of eliding the names.
    directoryTree_->header()->setStretchLastSection(false);
    directoryTree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int column = 1; column < directories_->columnCount(); ++column) {
        directoryTree_->hideColumn(column);
    }
    waveDirLabel_->setBuddy(directoryTree_);
    voiceFolderCheck_ = named(new QLabel(this), "VoiceFolderCheck");
    voiceFolderCheck_->setWordWrap(true);

    noCount_ = named(new QCheckBox(tr("No Count (3 sec)"), this), "Check_fukan");
    callLapCount_ = named(new QCheckBox(tr("Call Lap Time"), this), "Check_syuukai");
    targetLapTimeLabel_ = named(new QLabel(tr("Target Lap Time (sec)"), this), "Label1");
    targetLapTime_ = named(new QLineEdit(QStringLiteral("Text1"), this), "Text1");
    raceTimeLabel_ = named(new QLabel(tr("Race Time (min)"), this), "Label2");
    raceTime_ = named(new QLineEdit(QStringLiteral("Text2"), this), "Text2");
    averageLimitLabel_ =
        named(new QLabel(tr("No Count for Average Lap Calculation (sec)"), this), "Label4");
    averageLimitLabel_->setWordWrap(true);
    averageLimit_ = named(new QLineEdit(QStringLiteral("Text3"), this), "Text3");

    modeFrame_ = named(new QGroupBox(tr("Mode"), this), "Frame1");
    ornivar_ = named(new QRadioButton(QStringLiteral("Ornivar"), modeFrame_), "Option1");
    yuvessa_ = named(new QRadioButton(QStringLiteral("Yuvessa"), modeFrame_), "Option2");
    simple_ = named(new QRadioButton(tr("Simple"), modeFrame_), "Option3");
    silent_ = named(new QRadioButton(tr("Silent"), modeFrame_), "Option4");
    styles_ = new QButtonGroup(this);
    // The button ids are the VoiceStyle values themselves: selectStyle finds a button by its style
    // and shownFields casts the checked id back. They must not be negative, as checkedId() gives
    // -1 for no button.
    styles_->addButton(ornivar_, kOrnivar);
    styles_->addButton(yuvessa_, kYuvessa);
    styles_->addButton(simple_, kSimple);
    styles_->addButton(silent_, kSilent);

    circuitNameLabel_ = named(new QLabel(tr("Circuit Name"), this), "Label5");
    circuitName_ = named(new QLineEdit(QStringLiteral("Text4"), this), "Text4");
    driverNameLabel_ = named(new QLabel(tr("Driver Name"), this), "Label6");
    driverName_ = named(new QLineEdit(QStringLiteral("Text5"), this), "Text5");
    for (const auto& [label, box] :
         {std::pair{targetLapTimeLabel_, targetLapTime_}, std::pair{raceTimeLabel_, raceTime_},
          std::pair{averageLimitLabel_, averageLimit_}, std::pair{circuitNameLabel_, circuitName_},
          std::pair{driverNameLabel_, driverName_}}) {
        label->setBuddy(box);
    }

    ok_ = named(new QPushButton(tr("OK"), this), "Command2");
    cancel_ = named(new QPushButton(tr("Cancel"), this), "Command3");
    apply_ = named(new QPushButton(tr("Apply"), this), "Command4");
    ok_->setDefault(true);

    connect(ok_, &QPushButton::clicked, this, &ConfigDialog::saveAndClose);
    connect(cancel_, &QPushButton::clicked, this, &ConfigDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &ConfigDialog::applyFields);
    connect(volumes_, &QComboBox::currentIndexChanged, this, &ConfigDialog::openVolume);
    // setModel gives the tree a new selection model, so these two connections must come after it.
    // They also run when openDirectory changes the current row, which keeps the volume box and the
    // check line in step without further calls.
    connect(directoryTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ConfigDialog::showVolumeOfOpenDirectory);
    connect(directoryTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ConfigDialog::showVoiceFolderCheck);
    // Directories are listed in the background: as the entries along the open directory's path
    // arrive and are sorted, the open directory moves and is brought back into view, until the
    // user takes the tree in hand.
    connect(directories_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) {
                if (isOnPathTo(parent, directoryTree_->currentIndex())) {
                    keepOpenDirectoryInView();
                }
            });
    connect(directories_, &QAbstractItemModel::layoutChanged, this,
            &ConfigDialog::keepOpenDirectoryInView);
    auto stopFollowing = [this] { followOpenDirectory_ = false; };
    connect(directoryTree_, &QTreeView::expanded, this, stopFollowing);
    connect(directoryTree_, &QTreeView::collapsed, this, stopFollowing);
    connect(directoryTree_, &QTreeView::pressed, this, stopFollowing);
    // actionTriggered() is emitted for the user's moves of the bar but not for setValue(), so the
    // scrolling in keepOpenDirectoryInView does not end the following.
    connect(directoryTree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            stopFollowing);

    QWidget* previous = volumes_;
    for (QWidget* next : std::initializer_list<QWidget*>{
             directoryTree_, noCount_, callLapCount_, targetLapTime_, raceTime_, averageLimit_,
             ornivar_, yuvessa_, simple_, silent_, circuitName_, driverName_, ok_, cancel_,
             apply_}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void ConfigDialog::layOutControls() {
    constexpr int kNumberBoxWidth = 56;
    for (QLineEdit* box : {targetLapTime_, raceTime_, averageLimit_}) {
        box->setFixedWidth(kNumberBoxWidth);
    }
    constexpr int kNameCharacters = 22;  // a usual circuit name shows whole
    for (QLineEdit* box : {circuitName_, driverName_}) {
        // Measured in the font in use: at an average of 7 pixels a character the boxes are at
        // least 154 wide.
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * kNameCharacters);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(waveDirLabel_);
    left->addWidget(volumes_);
    // The tree alone has a stretch factor here, so it takes the spare height of the column.
    left->addWidget(directoryTree_, 1);
    left->addWidget(voiceFolderCheck_);

    auto* numbers = new QGridLayout;
    numbers->setColumnStretch(0, 1);
    int row = 0;
    for (const auto& [label, box] :
         {std::pair{targetLapTimeLabel_, targetLapTime_}, std::pair{raceTimeLabel_, raceTime_},
          std::pair{averageLimitLabel_, averageLimit_}}) {
        numbers->addWidget(label, row, 0);
        numbers->addWidget(box, row, 1);
        ++row;
    }

    auto* modes = new QGridLayout(modeFrame_);
    modes->addWidget(ornivar_, 0, 0);
    modes->addWidget(yuvessa_, 1, 0);
    modes->addWidget(simple_, 0, 1);
    modes->addWidget(silent_, 1, 1);

    auto* names = new QGridLayout;
    names->addWidget(circuitNameLabel_, 0, 0);
    names->addWidget(circuitName_, 0, 1);
    names->addWidget(driverNameLabel_, 1, 0);
    names->addWidget(driverName_, 1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(noCount_);
    right->addWidget(callLapCount_);
    right->addLayout(numbers);
    right->addWidget(modeFrame_);
    right->addLayout(names);
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ok_, cancel_, apply_}) {
        buttons->addWidget(button, 1);
    }

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns, 1);
    whole->addLayout(buttons);
    resize(400, 330);  // room for the wider Linux fonts
}

// The mounted volumes that hold directories, the root first.
void ConfigDialog::listVolumes() {
    // The first item added to an empty box becomes current and would emit currentIndexChanged, and
    // openVolume would then open the root.
    const QSignalBlocker blocker(volumes_);
    const QString root = QStorageInfo::root().rootPath();
    volumes_->addItem(root, root);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        // findData skips a path already listed, such as the root or a place mounted over twice;
        // isDir drops a mount point that is a single file.
        if (volume.isValid() && volume.isReady() && volumes_->findData(path) < 0 &&
            QFileInfo(path).isDir()) {
            volumes_->addItem(path, path);
        }
    }
}

// For /media/usb/voice on a volume mounted at /media/usb this picks the item "/media/usb". A
// volume not in the list, such as one mounted after the dialog was made, leaves the box as it is.
void ConfigDialog::showVolumeOfOpenDirectory() {
    const int index = volumes_->findData(QStorageInfo(openDirectoryPath()).rootPath());
    if (index >= 0) {
        // Without the blocker the change would reach openVolume, which would move the tree from
        // the chosen folder to the root of its volume.
        const QSignalBlocker blocker(volumes_);
        volumes_->setCurrentIndex(index);
    }
}

QString ConfigDialog::openDirectoryPath() const {
    return directories_->filePath(directoryTree_->currentIndex());
}

// Both checks come before the first change to the tree, so a failure leaves it untouched. A
// relative path is taken from the working folder.
bool ConfigDialog::openDirectory(const QString& path) {
    if (!isOpenableDirectory(path)) {
        return false;
    }
    const QModelIndex index = directories_->index(QFileInfo(path).absoluteFilePath());
    if (!index.isValid()) {
        return false;
    }
    // Off while the rows open, so that entries arriving or being sorted do not scroll to the old
    // row. It goes on again after the expand() calls, because their expanded() signal clears it
    // just as the user's click does.
    followOpenDirectory_ = false;
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        directoryTree_->expand(ancestor);
    }
    directoryTree_->expand(index);
    directoryTree_->setCurrentIndex(index);
    followOpenDirectory_ = true;
    keepOpenDirectoryInView();
    return true;
}

// The line in the language of the dialog; the counts and clip names are the core's.
void ConfigDialog::showVoiceFolderCheck() {
    // The placeholders %1 and %2 are handed on unfilled, so a translation may put them in another
    // order. toStdString and fromStdString both use UTF-8, so translated text survives the trip.
    const VoiceFolderPhrases phrases{
        .clipsOfTotal = toStdString(tr("%1 of %2 clips")),
        .missing = toStdString(tr("missing %1")),
        .nextName = toStdString(tr("%1, %2", "a clip's name added to a list of names")),
        .lastName = toStdString(tr("%1 and %2", "the last clip's name of a list")),
        .andMore = toStdString(tr("%1 and %2 more", "the clips named, and how many more")),
        .extraCalls = toStdString(tr("; extra calls: %1 of %2")),
        .wholeNumbers = toStdString(tr("; whole numbers: %1 of %2")),
        .notAFolder = toStdString(tr("not a folder")),
        .unreadable = toStdString(tr("the folder cannot be read")),
    };
    voiceFolderCheck_->setText(QString::fromStdString(
        voiceFolderCheckText(checkVoiceFolder(toStdString(openDirectoryPath())), phrases)));
}

void ConfigDialog::keepOpenDirectoryInView() {
    if (!followOpenDirectory_) {
        return;
    }
    const QModelIndex open = directoryTree_->currentIndex();
    directoryTree_->scrollTo(open, QAbstractItemView::PositionAtCenter);
    // scrollTo also moves sideways to wherever the row's wide column puts it; the open
    // directory's name is what the user looks for, so it is shown whole (or from its start).
    QScrollBar* const sideways = directoryTree_->horizontalScrollBar();
    // visualRect() counts from the viewport's left edge, so the scroll position is added to get
    // places in the whole row. With a viewport 200 wide, a name from 180 to 240 scrolls to 40 and
    // shows its end; a name from 30 to 330 would need 130, but min() holds it at 30, its start; a
    // name from 20 to 100 gives -100, raised to 0.
    const int nameStart = directoryTree_->visualRect(open).left() + sideways->value();
    const int nameEnd = nameStart + directoryTree_->sizeHintForIndex(open).width();
    sideways->setValue(
        std::min(nameStart, std::max(0, nameEnd - directoryTree_->viewport()->width())));
}

void ConfigDialog::loadSettingsFile() {
    // Loading goes straight into the caller's record, so a later Cancel leaves what was read here,
    // along with the changes of an earlier Apply.
    loadSettings(settings_, settingsFile_);
    showFields(configFieldsFrom(settings_));
}

// A stored directory that cannot be opened leaves directoryTree_ where it is and the other controls
// are still filled, so that OK cannot overwrite the saved settings with the design texts.
void ConfigDialog::showFields(const ConfigFields& fields) {
    openDirectory(toQString(fields.waveDir));
    noCount_->setChecked(fields.noCount);
    callLapCount_->setChecked(fields.callLapCount);
    targetLapTime_->setText(toQString(fields.targetLapTime));
    raceTime_->setText(toQString(fields.raceTimeMinutes));
    averageLimit_->setText(toQString(fields.averageLimit));
    circuitName_->setText(toQString(fields.circuitName));
    driverName_->setText(toQString(fields.driverName));
    for (QLineEdit* box : {targetLapTime_, raceTime_, averageLimit_, circuitName_, driverName_}) {
        box->setCursorPosition(0);  // show the start of a long name, not its end
    }
    selectStyle(fields.voiceStyle);
}

// An exclusive group refuses to clear its last checked button, so it is opened for the moment
// it takes to clear them all.
void ConfigDialog::selectStyle(std::optional<VoiceStyle> style) {
    styles_->setExclusive(false);
    for (QAbstractButton* button : styles_->buttons()) {
        button->setChecked(false);
    }
    styles_->setExclusive(true);
    // No style leaves the four buttons clear. A given style must be one of the ids added in
    // createControls, since button() returns null for others.
    if (style) {
        styles_->button(*style)->setChecked(true);
    }
}

ConfigFields ConfigDialog::shownFields() const {
    ConfigFields fields;
    fields.waveDir = toStdString(openDirectoryPath());
    fields.noCount = noCount_->checkState() != Qt::Unchecked;
    fields.callLapCount = callLapCount_->checkState() != Qt::Unchecked;
    fields.targetLapTime = toStdString(targetLapTime_->text());
    fields.raceTimeMinutes = toStdString(raceTime_->text());
    fields.averageLimit = toStdString(averageLimit_->text());
    fields.circuitName = toStdString(circuitName_->text());
    fields.driverName = toStdString(driverName_->text());
    // With no button checked the id is -1 and voiceStyle stays as ConfigFields starts it, so -1 is
    // not cast to a style.
    if (const int checked = styles_->checkedId(); checked >= 0) {
        fields.voiceStyle = static_cast<VoiceStyle>(checked);
    }
    return fields;
}

// Changes the record in memory and leaves the file alone; writing it waits for OK.
void ConfigDialog::applyFields() { applyConfigFields(shownFields(), settings_); }

// The fields are applied before saving because saveSettings writes the record, not the controls. A
// failed save is shown but does not keep the dialog open: the settings stay in force for this run
// and the earlier file is left as it was.
void ConfigDialog::saveAndClose() {
    applyFields();
    if (const auto failure = saveSettings(settings_, settingsFile_)) {
        showFileFailureWarning(
            this, {FileAction::SaveSettings, absoluteOrAsGiven(settingsFile_), *failure});
    }
    accept();
}

// If the volume's root cannot be opened, say for want of permission, the tree has not moved, so
// the box is set back to the volume of the folder still open. An index of -1 has no data, gives an
// empty path and ends the same way.
void ConfigDialog::openVolume(int index) {
    if (!openDirectory(volumes_->itemData(index).toString())) {
        showVolumeOfOpenDirectory();
    }
}

}  // namespace zentavo
