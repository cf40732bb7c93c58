#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "track/web_display.h"

class QTcpSocket;

namespace zentavo {

// The newest figures, left by the window's thread for the server's thread to collect: leaving
// them takes a lock held only for a swap, and wakes no thread.
class FiguresMailbox {
  public:
    void put(std::string json);
    std::optional<std::string> take();

  private:
    std::mutex mutex_;
    std::optional<std::string> newest_;
};

// The web display's server: it answers the page and keeps each phone's live feed, under the
// limits, and refuses everything else. It lives in a thread of its own (WebServerThread), so
// no phone, however slow or hostile, ever holds up a press.
class WebServer : public QObject {
    Q_OBJECT

  public:
    // Figures left in |mailbox| are sent within a collection interval (10 ms).
    WebServer(web::Limits limits, FiguresMailbox& mailbox);
    ~WebServer() override;

    // Listens on |address| at |firstPort| or, when that is taken, the next of |portsToTry|;
    // port 0 lets the system choose. Returns the port, 0 when none was free.
    quint16 listen(const QHostAddress& address, quint16 firstPort, int portsToTry,
                   const std::string& token);
    // Closes every connection and stops listening.
    void close();
    // The figures every phone is shown from now on, as figuresJson gives them.
    void publish(const std::string& json);

  signals:
    // The number of phones that follow the live feed.
    void phonesChanged(int phones);

  private:
    struct Client;

    void acceptConnections();
    void readFrom(Client& client);
    void answerRequest(Client& client);
    void startFeed(Client& client);
    void answerAndClose(Client& client, const std::string& response);
    void refuse(Client& client, web::Refusal refusal);
    void forget(QTcpSocket* socket);
    void sweep();
    void noteRefusal(web::Refusal refusal);
    void countPhones();
    qint64 now() const { return clock_.elapsed(); }

    web::Limits limits_;
    FiguresMailbox& mailbox_;
    QTcpServer listener_;
    QTimer sweeper_;
    QTimer collector_;
    QElapsedTimer clock_;
    std::string token_;
    QByteArray figuresEvent_;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Client>> clients_;
    std::array<bool, web::kRefusalKinds> refusalLogged_{};
    int phones_ = 0;
};

// Runs a WebServer in its own thread for the window: starting and stopping wait for the
// server; publishing only leaves the figures in the mailbox, so a press never waits for the
// server nor pays for waking its thread.
class WebServerThread : public QObject {
    Q_OBJECT

  public:
    explicit WebServerThread(web::Limits limits = {}, QObject* parent = nullptr);
    ~WebServerThread() override;

    // As WebServer::listen; a server already running is closed first.
    quint16 start(const QHostAddress& address, quint16 firstPort, int portsToTry,
                  const std::string& token);
    void stop();
    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // Leaves the figures for the server's thread and returns at once.
    void publish(const std::string& json);

  signals:
    void phonesChanged(int phones);
    // Runs the waiting work on the server's thread and returns once it has run.
    void runOnServer();

  private:
    void waitFor(const std::function<void()>& work);

    FiguresMailbox mailbox_;  // outlives the server, which ends with thread_
    QThread thread_;
    WebServer* server_ = nullptr;  // lives in thread_, deleted there when it ends
    const std::function<void()>* waitingWork_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace zentavo
