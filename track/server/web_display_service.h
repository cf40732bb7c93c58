#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

#include "track/server/web_server.h"
#include "track/track_display.h"
#include "track/web_display.h"

namespace zentavo {

// The web display as the program runs it: the server turned on and off as the second
// settings file says, the address the phones open and the figures they are shown.
class WebDisplayService : public QObject {
    Q_OBJECT

  public:
    WebDisplayService(std::filesystem::path extraSettingsFile, web::Limits limits = {},
                      QObject* parent = nullptr);

    // Turns the display on at start-up when it was left on.
    void startAsSaved();

    // The user's switch: starts or stops the server and keeps the choice.
    void setOn(bool on);
    bool isOn() const { return server_.running(); }
    // The address chosen to listen on, empty for all of them; a change restarts the server.
    void setListenAddress(const QString& address);
    QString listenAddress() const { return QString::fromStdString(settings_.address); }
    // Keeps the token and the port for the next starts, so the phones' address stays.
    void setAddressKept(bool kept);
    bool addressKept() const { return settings_.fixedToken.has_value(); }

    // What the phones open, empty while off.
    QString pageAddress() const;
    int phones() const { return phones_; }
    // Why the last start or save failed, empty when neither did.
    QString problem() const { return problem_; }

    // Shows |texts| on the phones when they differ from those shown.
    void showTexts(const TrackDisplayTexts& texts);

    // The computer's IPv4 addresses on its networks, loopback left out.
    static QStringList networkAddresses();

  signals:
    // Anything the dialog shows has changed.
    void changed();

  private:
    void start();
    void save();
    QString shownHost() const;

    std::filesystem::path extraSettingsFile_;
    web::WebDisplaySettings settings_;
    std::string token_;
    WebServerThread server_;
    std::optional<TrackDisplayTexts> shownTexts_;
    unsigned long long sequence_ = 0;
    int phones_ = 0;
    QString problem_;
};

}  // namespace zentavo
