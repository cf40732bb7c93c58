/*
 * Builds the web display's dialog and keeps it in step with the service. The controls pass the
 * user's choices straight to the service, and the service's changed signal leads back to
 * showState, which reads the switches, the address, the number of phones and the problem afresh.
 * The dialog keeps no copy of that state, so changes made elsewhere show up in the same way. The
 * QR code is drawn anew from the page's address each time, at a size taken from the screen.
 */
#include "track/ui/web_display_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "track/qr_code.h"
#include "track/server/web_display_service.h"

namespace zentavo {
namespace {

// A phone reads a QR code from about ten times its width: 10 cm for the driver a metre away.
constexpr double kQrCodeMillimetres = 100.0;
// In pixels: the width used when no screen is known, and otherwise one of the bounds in
// qrCodeWidth.
constexpr int kSmallestQrCode = 330;

QLabel* namedLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

WebDisplayDialog::WebDisplayDialog(WebDisplayService& service, QWidget* parent)
    : QDialog(parent), service_(service) {
    setObjectName(QStringLiteral("WebDisplay"));
    setWindowTitle(tr("Web display"));

    on_ = new QCheckBox(tr("Show the race on phones"), this);
    on_->setObjectName(QStringLiteral("WebOn"));
    listenAddress_ = new QComboBox(this);
    listenAddress_->setObjectName(QStringLiteral("WebListenAddress"));
    // The data of each entry, not its translated text, is what goes to setListenAddress.
    listenAddress_->addItem(tr("All addresses of this computer"), QString());
    for (const QString& address : WebDisplayService::networkAddresses()) {
        listenAddress_->addItem(address, address);
    }
    listenAddress_->addItem(tr("127.0.0.1 (this computer only)"), QStringLiteral("127.0.0.1"));
    if (const QString chosen = service_.listenAddress(); !chosen.isEmpty()) {
        // The chosen address may belong to a network that is not connected now. Without an entry
        // of its own, findData would give -1 and the box would show no choice at all.
        if (listenAddress_->findData(chosen) < 0) {
            listenAddress_->addItem(chosen, chosen);
        }
        listenAddress_->setCurrentIndex(listenAddress_->findData(chosen));
    }
    keep_ = new QCheckBox(tr("Keep this address at every start"), this);
    keep_->setObjectName(QStringLiteral("WebKeepAddress"));

    address_ = namedLabel("WebAddress", this);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = address_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    address_->setFont(big);
    qrCode_ = namedLabel("WebQrCode", this);
    qrCode_->setAlignment(Qt::AlignCenter);
    phones_ = namedLabel("WebPhones", this);
    problem_ = namedLabel("WebProblem", this);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00020;"));

    auto* form = new QFormLayout;
    form->addRow(tr("Listen on:"), listenAddress_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(on_);
    layout->addLayout(form);
    layout->addWidget(keep_);
    layout->addWidget(address_, 0, Qt::AlignHCenter);
    // The only widget with a stretch, so the code takes the spare height and the texts keep
    // theirs.
    layout->addWidget(qrCode_, 1);
    layout->addWidget(phones_, 0, Qt::AlignHCenter);
    layout->addWidget(problem_);
    auto* note = new QLabel(tr("The page only shows the race: nothing on it can change the race or "
                               "a file. Only the address above, with its secret part, opens it."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    connect(on_, &QCheckBox::toggled, &service_, &WebDisplayService::setOn);
    connect(keep_, &QCheckBox::toggled, &service_, &WebDisplayService::setAddressKept);
    // Connected only once the box is filled: adding the first entry and selecting the chosen
    // address both change the index, and would reach the service as choices of the user.
    connect(listenAddress_, &QComboBox::currentIndexChanged, this, [this](int index) {
        service_.setListenAddress(listenAddress_->itemData(index).toString());
    });
    connect(&service_, &WebDisplayService::changed, this, &WebDisplayDialog::showState);
    showState();
}

void WebDisplayDialog::showState() {
    // setChecked emits toggled when the state changes, which would send the service's own state
    // back to it as a new command. The blockers hold until the method returns.
    const QSignalBlocker blockOn(on_);
    const QSignalBlocker blockKeep(keep_);
    on_->setChecked(service_.isOn());
    keep_->setChecked(service_.addressKept());
    const QString address = service_.pageAddress();
    address_->setText(address.isEmpty() ? tr("Off") : address);
    showQrCode(address);
    phones_->setText(tr("Phones connected: %1").arg(service_.phones()));
    problem_->setText(service_.problem());
    problem_->setVisible(!service_.problem().isEmpty());
}

void WebDisplayDialog::showQrCode(const QString& address) {
    const QrCode code = address.isEmpty() ? QrCode{} : qrCodeOf(address.toStdString());
    // A code of size 0 hides the label and drops its picture, so the code of an earlier address
    // cannot be scanned by mistake.
    qrCode_->setVisible(code.size > 0);
    if (code.size == 0) {
        qrCode_->clear();
        return;
    }
    // Whole pixels a module, so that every module has sharp edges.
    const int module = std::max(3, qrCodeWidth() / code.size);
    // The division rounds down: a width of 394 for a code of 33 modules gives 11 pixels a module
    // and a picture 363 pixels wide. A module never gets fewer than 3 pixels.
    QImage image(code.size * module, code.size * module, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int row = 0; row < code.size; ++row) {
        for (int column = 0; column < code.size; ++column) {
            if (code.isDark(row, column)) {
                painter.fillRect(column * module, row * module, module, module, Qt::black);
            }
        }
    }
    // The painter has to let go of the image before the pixmap is made from it.
    painter.end();
    qrCode_->setPixmap(QPixmap::fromImage(image));
}

int WebDisplayDialog::qrCodeWidth() const {
    const QScreen* shown = screen();
    if (shown == nullptr) {
        return kSmallestQrCode;
    }
    // Millimetres to pixels at 25.4 mm an inch: at 96 dots an inch, 100 mm come to 378 pixels.
    const int wanted =
        static_cast<int>(std::lround(shown->physicalDotsPerInchX() * kQrCodeMillimetres / 25.4));
    // Room for the rest of the dialog on a small laptop screen.
    const int room = shown->availableGeometry().height() * 55 / 100;
    // With 1040 pixels of height, room is 572 and the bounds are 330 and 572, so 378 stays. With
    // 500, room is 275 and the bounds are 275 and 330, so 378 becomes 330. The min and max keep
    // the lower bound from passing the upper one, which std::clamp requires.
    return std::clamp(wanted, std::min(kSmallestQrCode, room), std::max(room, kSmallestQrCode));
}

}  // namespace zentavo
