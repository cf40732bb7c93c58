/*
 * Lets the user edit the settings: wave directory, counting options, lap and race figures, voice
 * style and names. The constructor builds the controls, opens the working directory in the tree,
 * then loads the settings file and shows its values. The volume box and the directory tree follow
 * each other, with signals blocked where one would otherwise undo the other. Apply copies the
 * controls into the shared settings, and OK also writes the file.
 */
#include "settings/config_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <system_error>
#include <utility>

#include "settings/settings_file.h"

namespace zentavo {
namespace {

QString toQString(const std::string& text) { return QString::fromStdString(text); }
std::string toStdString(const QString& text) { return text.toStdString(); }

// Listing a directory needs read permission and entering it needs execute permission, so both are
// asked for.
bool isOpenableDirectory(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Climbs from index to the top, so index itself counts as on its own path. An invalid ancestor,
// the model's invisible root, never matches.
bool isOnPathTo(const QModelIndex& ancestor, const QModelIndex& index) {
    for (QModelIndex step = index; step.isValid(); step = step.parent()) {
        if (step == ancestor) {
            return true;
        }
    }
    return false;
}

// When the absolute path cannot be worked out, the path is given as it was passed in, so the
// warning can still name the file.
QString absoluteText(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return QString::fromStdString((error ? file : absolute).string());
}

}  // namespace

ConfigDialog::ConfigDialog(Settings& settings, QWidget* parent, std::filesystem::path settingsFile)
    : QDialog(parent), settings_(settings), settingsFile_(std::move(settingsFile)) {
    setWindowTitle(QStringLiteral("Zentavo Config. Set."));
    setModal(true);
    // The order matters. The controls must exist before they are laid out or filled, and the
    // volumes are listed before a directory is opened so that Drive1 has an entry to select. The
    // working directory is opened first so that the tree has a current row even if the stored
    // directory cannot be opened.
    createControls();
    layOutControls();
    listVolumes();
    openDirectory(QDir::currentPath());
    loadSettingsFile();
}

void ConfigDialog::createControls() {
    Label3 = new QLabel(QStringLiteral("Wave File Directory"), this);
    Drive1 = new QComboBox(this);
    // Mount points can be long paths; they must not widen the dialog.
    Drive1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Drive1->setMinimumContentsLength(8);
    directories_ = new QFileSystemModel(this);
    directories_->setFilter(QDir::AllDirs | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot);
    directories_->setRootPath(QDir::rootPath());
    Dir1 = new QTreeView(this);
    Dir1->setModel(directories_);
    Dir1->setHeaderHidden(true);
    Dir1->setIndentation(12);
    // Deep paths scroll sideways instead of eliding the names.
    Dir1->header()->setStretchLastSection(false);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Column 0 holds the name; size, type and date are hidden.
    for (int column = 1; column < directories_->columnCount(); ++column) {
        Dir1->hideColumn(column);
    }
    Label3->setBuddy(Dir1);

    Check_fukan = new QCheckBox(QStringLiteral("No Count (3 sec)"), this);
    Check_syuukai = new QCheckBox(QStringLiteral("Call Lap Time"), this);
    Label1 = new QLabel(QStringLiteral("Target Lap Time (sec)"), this);
    // The texts "Text1" to "Text5" are never seen, as showFields replaces them before the
    // constructor ends.
    Text1 = new QLineEdit(QStringLiteral("Text1"), this);
    Label2 = new QLabel(QStringLiteral("Race Time (min)"), this);
    Text2 = new QLineEdit(QStringLiteral("Text2"), this);
    Label4 = new QLabel(QStringLiteral("No Count for Average Lap Calculation (sec)"), this);
    Label4->setWordWrap(true);
    Text3 = new QLineEdit(QStringLiteral("Text3"), this);

    Frame1 = new QGroupBox(QStringLiteral("Mode"), this);
    Option1 = new QRadioButton(QStringLiteral("Ornivar"), Frame1);
    Option2 = new QRadioButton(QStringLiteral("Yuvessa"), Frame1);
    Option3 = new QRadioButton(QStringLiteral("Simple"), Frame1);
    Option4 = new QRadioButton(QStringLiteral("Silent"), Frame1);
    // The button ids are the VoiceStyle values, which lets selectStyle find a button by style and
    // shownFields cast the checked id back. A new style needs a button here, with an id that is
    // not negative, because checkedId uses -1 for no choice.
    styles_ = new QButtonGroup(this);
    styles_->addButton(Option1, kOrnivar);
    styles_->addButton(Option2, kYuvessa);
    styles_->addButton(Option3, kSimple);
    styles_->addButton(Option4, kSilent);

    Label5 = new QLabel(QStringLiteral("Circuit Name"), this);
    Text4 = new QLineEdit(QStringLiteral("Text4"), this);
    Label6 = new QLabel(QStringLiteral("Driver Name"), this);
    Text5 = new QLineEdit(QStringLiteral("Text5"), this);
    for (const auto& [label, box] :
         {std::pair{Label1, Text1}, std::pair{Label2, Text2}, std::pair{Label4, Text3},
          std::pair{Label5, Text4}, std::pair{Label6, Text5}}) {
        label->setBuddy(box);
    }

    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command3 = new QPushButton(QStringLiteral("Cancel"), this);
    Command4 = new QPushButton(QStringLiteral("Apply"), this);
    Command2->setDefault(true);

    connect(Command2, &QPushButton::clicked, this, &ConfigDialog::saveAndClose);
    connect(Command3, &QPushButton::clicked, this, &ConfigDialog::reject);
    connect(Command4, &QPushButton::clicked, this, &ConfigDialog::applyFields);
    // This also fires when code changes the index, so listVolumes and showVolumeOfOpenDirectory
    // block Drive1's signals.
    connect(Drive1, &QComboBox::currentIndexChanged, this, &ConfigDialog::openVolume);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ConfigDialog::showVolumeOfOpenDirectory);
    // Directories are listed in the background: as the entries along the open directory's path
    // arrive and are sorted, the open directory moves and is brought back into view, until the
    // user takes the tree in hand.
    connect(directories_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) {
                if (isOnPathTo(parent, Dir1->currentIndex())) {
                    keepOpenDirectoryInView();
                }
            });
    connect(directories_, &QAbstractItemModel::layoutChanged, this,
            &ConfigDialog::keepOpenDirectoryInView);
    // expanded is also emitted when openDirectory expands rows itself, which is why that method
    // sets the flag only after it has finished.
    auto stopFollowing = [this] { followOpenDirectory_ = false; };
    connect(Dir1, &QTreeView::expanded, this, stopFollowing);
    connect(Dir1, &QTreeView::collapsed, this, stopFollowing);
    connect(Dir1, &QTreeView::pressed, this, stopFollowing);
    // actionTriggered reports the user's scrolling but not a value set by code, so scrollTo does
    // not switch the following off.
    connect(Dir1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, stopFollowing);

    QWidget* previous = Drive1;
    for (QWidget* next : std::initializer_list<QWidget*>{
             Dir1, Check_fukan, Check_syuukai, Text1, Text2, Text3, Option1, Option2, Option3,
             Option4, Text4, Text5, Command2, Command3, Command4}) {
        // setTabOrder links just two widgets, so the chain is built pair by pair; a new control
        // must be put at its place in this list.
        setTabOrder(previous, next);
        previous = next;
    }
}

void ConfigDialog::layOutControls() {
    constexpr int kNumberBoxWidth = 56;
    for (QLineEdit* box : {Text1, Text2, Text3}) {
        box->setFixedWidth(kNumberBoxWidth);
    }
    constexpr int kNameCharacters = 22;  // a usual circuit name shows whole
    for (QLineEdit* box : {Text4, Text5}) {
        // Measured in the current font, so the room for 22 average characters grows with it.
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * kNameCharacters);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(Label3);
    left->addWidget(Drive1);
    // The stretch gives spare height to the tree, while the label and volume box keep theirs.
    left->addWidget(Dir1, 1);

    auto* numbers = new QGridLayout;
    numbers->setColumnStretch(0, 1);
    int row = 0;
    for (const auto& [label, box] :
         {std::pair{Label1, Text1}, std::pair{Label2, Text2}, std::pair{Label4, Text3}}) {
        numbers->addWidget(label, row, 0);
        numbers->addWidget(box, row, 1);
        ++row;
    }

    auto* modes = new QGridLayout(Frame1);
    modes->addWidget(Option1, 0, 0);
    modes->addWidget(Option2, 1, 0);
    modes->addWidget(Option3, 0, 1);
    modes->addWidget(Option4, 1, 1);

    auto* names = new QGridLayout;
    names->addWidget(Label5, 0, 0);
    names->addWidget(Text4, 0, 1);
    names->addWidget(Label6, 1, 0);
    names->addWidget(Text5, 1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(Check_fukan);
    right->addWidget(Check_syuukai);
    right->addLayout(numbers);
    right->addWidget(Frame1);
    right->addLayout(names);
    // Takes up the spare height, so the controls on the right stay together at the top.
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Command2, Command3, Command4}) {
        buttons->addWidget(button, 1);
    }

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns, 1);
    whole->addLayout(buttons);
    resize(400, 330);  // room for the wider Linux fonts
}

// The mounted volumes that hold directories, the root first.
void ConfigDialog::listVolumes() {
    // The first item added to an empty combo box becomes current; without the blocker that would
    // run openVolume and open the root directory.
    const QSignalBlocker blocker(Drive1);
    const QString root = QStorageInfo::root().rootPath();
    Drive1->addItem(root, root);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        // The search for the path drops repeats, such as the root that was added above. A mount
        // point can also be a single file, which the directory check leaves out.
        if (volume.isValid() && volume.isReady() && Drive1->findData(path) < 0 &&
            QFileInfo(path).isDir()) {
            Drive1->addItem(path, path);
        }
    }
}

void ConfigDialog::showVolumeOfOpenDirectory() {
    // A volume that is not in the list gives -1, and Drive1 then keeps its entry.
    const int index = Drive1->findData(QStorageInfo(openDirectoryPath()).rootPath());
    if (index >= 0) {
        // Without the blocker the new index would run openVolume and throw the tree from the open
        // directory back to the volume's root.
        const QSignalBlocker blocker(Drive1);
        Drive1->setCurrentIndex(index);
    }
}

QString ConfigDialog::openDirectoryPath() const {
    return directories_->filePath(Dir1->currentIndex());
}

// Makes path the tree's current directory. A path that cannot be opened or has no index returns
// false before anything is changed, so the callers can count on the old directory still being
// open.
bool ConfigDialog::openDirectory(const QString& path) {
    if (!isOpenableDirectory(path)) {
        return false;
    }
    const QModelIndex index = directories_->index(QFileInfo(path).absoluteFilePath());
    if (!index.isValid()) {
        return false;
    }
    // Off while rows are expanded, since the expanded signal would clear it anyway; it is set
    // again once the new row is current.
    followOpenDirectory_ = false;
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        Dir1->expand(ancestor);
    }
    Dir1->expand(index);
    // Changing the current row also makes Drive1 show the matching volume, through currentChanged.
    Dir1->setCurrentIndex(index);
    followOpenDirectory_ = true;
    keepOpenDirectoryInView();
    return true;
}

void ConfigDialog::keepOpenDirectoryInView() {
    // The flag is cleared once the user expands, collapses, presses or scrolls in the tree, so
    // directories that arrive late do not pull the view away.
    if (followOpenDirectory_) {
        Dir1->scrollTo(Dir1->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
}

void ConfigDialog::loadSettingsFile() {
    // The file is loaded into the shared settings, not into a copy, and the controls are then
    // filled from there.
    loadSettings(settings_, settingsFile_);
    showFields(configFieldsFrom(settings_));
}

// A stored directory that cannot be opened leaves Dir1 where it is and the other controls are
// still filled, so that OK cannot overwrite the saved settings with the design texts.
void ConfigDialog::showFields(const ConfigFields& fields) {
    openDirectory(toQString(fields.waveDir));
    Check_fukan->setChecked(fields.noCount);
    Check_syuukai->setChecked(fields.callLapCount);
    Text1->setText(toQString(fields.targetLapTime));
    Text2->setText(toQString(fields.raceTimeMinutes));
    Text3->setText(toQString(fields.averageLimit));
    Text4->setText(toQString(fields.circuitName));
    Text5->setText(toQString(fields.driverName));
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5}) {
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
    // With no style given, all four buttons stay clear. The group is exclusive again by now, so
    // checking one button keeps the usual behaviour for later clicks.
    if (style) {
        styles_->button(*style)->setChecked(true);
    }
}

// The counterpart of showFields: a field added to one needs its line in the other, or its value is
// lost on OK or Apply.
ConfigFields ConfigDialog::shownFields() const {
    ConfigFields fields;
    // The directory is the tree's current row, whether the user chose it or openDirectory did.
    fields.waveDir = toStdString(openDirectoryPath());
    fields.noCount = Check_fukan->checkState() != Qt::Unchecked;
    fields.callLapCount = Check_syuukai->checkState() != Qt::Unchecked;
    fields.targetLapTime = toStdString(Text1->text());
    fields.raceTimeMinutes = toStdString(Text2->text());
    fields.averageLimit = toStdString(Text3->text());
    fields.circuitName = toStdString(Text4->text());
    fields.driverName = toStdString(Text5->text());
    // No checked button gives -1, and voiceStyle is then left as ConfigFields starts it.
    if (const int checked = styles_->checkedId(); checked >= 0) {
        fields.voiceStyle = static_cast<VoiceStyle>(checked);
    }
    return fields;
}

// Changes the settings in memory only. Cancel closes the dialog without taking back what was
// applied before.
void ConfigDialog::applyFields() { applyConfigFields(shownFields(), settings_); }

void ConfigDialog::saveAndClose() {
    applyFields();
    // A failed save is shown with its reason, and the dialog still closes as accepted: the new
    // values already hold in memory for the running program.
    if (const auto failure = saveSettings(settings_, settingsFile_)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The settings could not be saved to %1:\n%2")
                                 .arg(absoluteText(settingsFile_), toQString(*failure)));
    }
    accept();
}

void ConfigDialog::openVolume(int index) {
    // When the chosen volume cannot be opened, the tree has not moved, so Drive1 is set back to
    // the volume of the directory still open. An index of -1 takes the same way, as its data is an
    // empty path.
    if (!openDirectory(Drive1->itemData(index).toString())) {
        showVolumeOfOpenDirectory();
    }
}

}  // namespace zentavo
