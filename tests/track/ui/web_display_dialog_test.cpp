// View > "Web display…": the switch, the address as text and as a QR code that a phone reads,
// the phones connected, and what is kept in the second settings file (and nowhere else).
#include "track/ui/web_display_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/extra_settings.h"
#include "support/control.h"
#include "support/temporary_folder.h"
#include "track/server/web_display_service.h"
#include "track/web_display.h"

namespace zentavo {
namespace {

using testing::control;

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TestWebDisplayDialog : public QObject {
    Q_OBJECT

  private:
    testing::TemporaryFolder folder_;
    std::filesystem::path extraFile() const { return folder_.path() / "zentavo-extra.conf"; }

    // The dialog on a fresh service, listening on the loopback address only.
    struct Shown {
        explicit Shown(const std::filesystem::path& file) : service(file), dialog(service) {}
        WebDisplayService service;
        WebDisplayDialog dialog;
    };

  private slots:
    void init() {
        std::filesystem::remove(extraFile());
        std::ofstream(folder_.path() / "zentavo.conf") << "nine lines\r\n";
        std::ofstream(extraFile()) << "sensor.port=/dev/ttyUSB0\nweb.address=127.0.0.1\n";
        std::filesystem::permissions(extraFile(), std::filesystem::perms(0644));
    }

    void theSwitchShowsTheAddressItsQrCodeAndThePhones() {
        Shown shown(extraFile());
        QCOMPARE(control<QLabel>(shown.dialog, "WebAddress")->text(), QStringLiteral("Off"));
        QCOMPARE(control<QComboBox>(shown.dialog, "WebListenAddress")->currentData().toString(),
                 QStringLiteral("127.0.0.1"));

        control<QCheckBox>(shown.dialog, "WebOn")->click();
        QVERIFY(shown.service.isOn());
        const QString address = control<QLabel>(shown.dialog, "WebAddress")->text();
        QVERIFY2(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/[0-9a-f]{32}/$"))
                     .match(address)
                     .hasMatch(),
                 qPrintable(address));

        // The QR code is big enough for a phone a metre away, and reads as the address.
        const QPixmap code = control<QLabel>(shown.dialog, "WebQrCode")->pixmap();
        QVERIFY(code.width() >= 300);
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        QVERIFY2(!zbarimg.isEmpty(), "zbarimg is missing: scripts/setup test installs it");
        const QString image = QString::fromStdString((folder_.path() / "qr.png").string());
        QVERIFY(code.save(image));
        QProcess reader;
        reader.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), image});
        QVERIFY(reader.waitForFinished(10'000));
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), address);

        // A phone on the feed is counted, and uncounted when it goes.
        const QUrl page(address);
        auto phone = std::make_unique<QTcpSocket>();
        phone->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(page.port()));
        QVERIFY(phone->waitForConnected(5000));
        phone->write("GET " + page.path().toLatin1() + "feed HTTP/1.1\r\n\r\n");
        QTRY_COMPARE(control<QLabel>(shown.dialog, "WebPhones")->text(),
                     QStringLiteral("Phones connected: 1"));
        phone.reset();
        QTRY_COMPARE(control<QLabel>(shown.dialog, "WebPhones")->text(),
                     QStringLiteral("Phones connected: 0"));

        control<QCheckBox>(shown.dialog, "WebOn")->click();
        QVERIFY(!shown.service.isOn());
        QCOMPARE(control<QLabel>(shown.dialog, "WebAddress")->text(), QStringLiteral("Off"));
        QVERIFY(control<QLabel>(shown.dialog, "WebQrCode")->isHidden());
    }

    // On and off, the port and the kept address live in the second file beside the other
    // features' keys; zentavo.conf is left byte for byte.
    void theChoicesAreKeptInTheSecondFileOnly() {
        QString address;
        {
            Shown shown(extraFile());
            control<QCheckBox>(shown.dialog, "WebOn")->click();
            control<QCheckBox>(shown.dialog, "WebKeepAddress")->click();
            address = shown.service.pageAddress();
        }
        const web::WebDisplaySettings kept =
            web::readWebDisplaySettings(ExtraSettings::load(extraFile()));
        QVERIFY(kept.on);
        QCOMPARE(kept.address, std::string("127.0.0.1"));
        QVERIFY(kept.fixedToken.has_value());
        QCOMPARE(ExtraSettings::load(extraFile()).value("sensor.port"),
                 std::optional<std::string>("/dev/ttyUSB0"));
        QCOMPARE(fileText(folder_.path() / "zentavo.conf"), std::string("nine lines\r\n"));
        // It holds the secret now: its owner's alone.
        const auto permissions = std::filesystem::status(extraFile()).permissions();
        QCOMPARE(
            permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);

        // The next start turns it on again at the same address.
        {
            WebDisplayService next(extraFile());
            next.startAsSaved();
            QVERIFY(next.isOn());
            QCOMPARE(next.pageAddress(), address);
        }
        // Without the address kept, every start has a new secret.
        {
            Shown shown(extraFile());
            shown.service.startAsSaved();
            control<QCheckBox>(shown.dialog, "WebKeepAddress")->click();
            QVERIFY(!shown.service.addressKept());
        }
        WebDisplayService fresh(extraFile());
        fresh.startAsSaved();
        QVERIFY(fresh.isOn());
        QVERIFY(fresh.pageAddress() != address);
    }
};

}  // namespace
}  // namespace zentavo

QTEST_MAIN(zentavo::TestWebDisplayDialog)
#include "web_display_dialog_test.moc"
