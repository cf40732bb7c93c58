/*
 * Runs the web server as the saved settings ask and remembers the newest texts, so that a server
 * started later can show them. The setters change settings_, restart or stop the server where
 * needed, then save and emit changed(). settings_.on is the user's choice while isOn() asks the
 * server itself; the two differ after a failed start, and problem_ then holds the reason.
 */
#include "track/server/web_display_service.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkInterface>
#include <utility>

namespace zentavo {

// The members are initialised in the order the class declares them, which this list needs: the
// settings are read from the stored path, and the token comes from the settings. The token then
// stays the same for the life of the object, so switching off and on does not change it.
WebDisplayService::WebDisplayService(std::filesystem::path extraSettingsFile, web::Limits limits,
                                     QObject* parent)
    : QObject(parent),
      extraSettingsFile_(std::move(extraSettingsFile)),
      settings_(web::readWebDisplaySettings(ExtraSettings::load(extraSettingsFile_))),
      token_(settings_.fixedToken.value_or(web::newToken())),
      server_(limits) {
    connect(&server_, &WebServerThread::phonesChanged, this, [this](int phones) {
        phones_ = phones;
        emit changed();
    });
}

void WebDisplayService::startAsSaved() {
    if (settings_.on) {
        start();
    }
}

void WebDisplayService::setOn(bool on) {
    // Both are compared so that switching on again after a failed start makes another attempt.
    if (on == isOn() && on == settings_.on) {
        return;
    }
    settings_.on = on;
    if (on) {
        // Comes before save(), so that the port the server really got is the one written to the
        // file.
        start();
    } else {
        server_.stop();
        // The server's own count reaches this object later, through the event loop, so it is
        // cleared here before changed() goes out.
        phones_ = 0;
        problem_.clear();
    }
    save();
    emit changed();
}

void WebDisplayService::setListenAddress(const QString& address) {
    if (address.toStdString() == settings_.address) {
        return;
    }
    settings_.address = address.toStdString();
    // A server that is off takes the new address at its next start.
    if (isOn()) {
        start();
    }
    save();
    emit changed();
}

void WebDisplayService::setAddressKept(bool kept) {
    // Keeps the token already in use, so a page address handed out earlier stays valid. Dropping
    // it leaves token_ alone until the program makes a new service.
    settings_.fixedToken = kept ? std::optional<std::string>(token_) : std::nullopt;
    save();
    emit changed();
}

void WebDisplayService::start() {
    // Stopping first makes this a restart too and frees the old port for reuse; the early returns
    // below leave the server off.
    server_.stop();
    phones_ = 0;
    // With no address chosen this stays Any, which covers IPv4 and IPv6.
    QHostAddress address(QHostAddress::Any);
    if (!settings_.address.empty() && !address.setAddress(listenAddress())) {
        problem_ = tr("%1 is no address of this computer.").arg(listenAddress());
        return;
    }
    const quint16 port =
        server_.start(address, static_cast<quint16>(settings_.port), web::kPortsToTry, token_);
    if (port == 0) {
        // Taken ports, or an address this computer no longer has.
        problem_ = tr("Cannot listen on %1 at port %2 or the %3 after it.")
                       .arg(settings_.address.empty() ? tr("every address") : listenAddress(),
                            QString::number(settings_.port), QString::number(web::kPortsToTry - 1));
        return;
    }
    problem_.clear();
    // If 8080 was saved but taken and 8081 was free, 8081 is stored and the next start tries it
    // first.
    settings_.port = port;
    // The address's secret part stays out of the log.
    qInfo().noquote() << "Web display: listening on"
                      << (settings_.address.empty() ? QStringLiteral("every address")
                                                    : listenAddress())
                      << "port" << port;
    // Texts that changed while the server was off were stored but not published, so they go out
    // now under the number they already have.
    if (shownTexts_) {
        server_.publish(web::figuresJson(*shownTexts_, sequence_));
    }
}

void WebDisplayService::save() {
    const auto failure = updateExtraSettings(extraSettingsFile_, [this](ExtraSettings& extra) {
        web::writeWebDisplaySettings(extra, settings_);
    });
    if (failure) {
        // Replaces any problem start() has just set, as only the latest is kept.
        problem_ = tr("The setting could not be kept: %1").arg(QString::fromStdString(*failure));
        return;
    }
    // A kept address holds the page's secret: only its owner may read the file then.
    if (settings_.fixedToken) {
        std::error_code ignored;
        std::filesystem::permissions(
            extraSettingsFile_,
            std::filesystem::perms::group_all | std::filesystem::perms::others_all,
            std::filesystem::perm_options::remove, ignored);
    }
}

QString WebDisplayService::pageAddress() const {
    if (!isOn()) {
        return {};
    }
    return QString::fromStdString(
        web::pageAddress(shownHost().toStdString(), server_.port(), token_));
}

QString WebDisplayService::shownHost() const {
    if (!settings_.address.empty()) {
        return listenAddress();
    }
    // Without a chosen address the first network address stands in; the loopback fallback opens
    // only on this computer.
    const QStringList addresses = networkAddresses();
    return addresses.isEmpty() ? QStringLiteral("127.0.0.1") : addresses.constFirst();
}

void WebDisplayService::showTexts(const TrackDisplayTexts& texts) {
    if (shownTexts_ == texts) {
        return;
    }
    shownTexts_ = texts;
    // Counts each change of the texts, even while the server is off, so a later text has a higher
    // number than the one before.
    ++sequence_;
    if (isOn()) {
        server_.publish(web::figuresJson(texts, sequence_));
    }
}

QStringList WebDisplayService::networkAddresses() {
    QStringList addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        // One interface can carry several addresses; the order found here decides which one
        // shownHost() picks.
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
                addresses.append(address.toString());
            }
        }
    }
    return addresses;
}

}  // namespace zentavo
