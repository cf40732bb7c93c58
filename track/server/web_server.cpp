#include "track/server/web_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QDebug>
#include <QMetaObject>
#include <QTcpSocket>
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "common/thread_handover.h"

namespace zentavo {
namespace {

QByteArray bytesOf(std::string_view text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// The sweep runs often enough to keep every time limit to within a quarter of itself.
int sweepInterval(const web::Limits& limits) {
    const int shortest =
        std::min({limits.requestTimeoutMs, limits.stallTimeoutMs, limits.heartbeatMs});
    return std::clamp(shortest / 4, 5, 250);
}

constexpr int kListenBacklog = 256;
// How often the server collects new figures: well within what a phone's reader notices.
constexpr int kCollectIntervalMs = 10;

}  // namespace

struct WebServer::Client {
    enum class Phase { request, answering, feed };

    Client(QTcpSocket* socket, std::size_t maxRequestBytes)
        : socket(socket), reader(maxRequestBytes) {}

    QTcpSocket* socket;
    web::RequestReader reader;
    Phase phase = Phase::request;
    qint64 deadline = 0;    // request and answering: when the connection is cut
    qint64 progressAt = 0;  // feed: when the phone last took bytes or had none pending
    qint64 sentAt = 0;      // feed: when it was last sent anything
};

void FiguresMailbox::put(std::string json) {
    const std::lock_guard lock(mutex_);
    newest_ = std::move(json);
}

std::optional<std::string> FiguresMailbox::take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(newest_, std::nullopt);
}

WebServer::WebServer(web::Limits limits, FiguresMailbox& mailbox)
    : limits_(limits), mailbox_(mailbox), listener_(this), sweeper_(this), collector_(this) {
    clock_.start();
    listener_.setListenBacklogSize(kListenBacklog);
    // Taken at once, so that the system's queue of new connections never fills.
    listener_.setMaxPendingConnections(kListenBacklog);
    connect(&listener_, &QTcpServer::newConnection, this, &WebServer::acceptConnections);
    sweeper_.setInterval(sweepInterval(limits_));
    connect(&sweeper_, &QTimer::timeout, this, &WebServer::sweep);
    collector_.setInterval(kCollectIntervalMs);
    connect(&collector_, &QTimer::timeout, this, [this] {
        if (auto json = mailbox_.take()) {
            publish(*json);
        }
    });
}

WebServer::~WebServer() { close(); }

quint16 WebServer::listen(const QHostAddress& address, quint16 firstPort, int portsToTry,
                          const std::string& token) {
    close();
    token_ = token;
    refusalLogged_ = {};
    const int tries = firstPort == 0 ? 1 : std::max(1, portsToTry);
    for (int i = 0; i < tries && firstPort + i <= 65535; ++i) {
        if (listener_.listen(address, static_cast<quint16>(firstPort + i))) {
            sweeper_.start();
            collector_.start();
            return listener_.serverPort();
        }
    }
    return 0;
}

void WebServer::close() {
    sweeper_.stop();
    collector_.stop();
    listener_.close();
    for (auto& [socket, client] : clients_) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    clients_.clear();
    countPhones();
}

void WebServer::publish(const std::string& json) {
    figuresEvent_ = bytesOf(web::figuresEvent(json));
    std::vector<Client*> tooSlow;
    for (auto& [socket, client] : clients_) {
        if (client->phase != Client::Phase::feed) {
            continue;
        }
        // A phone that has fallen this far behind gets the whole figures again on reconnecting.
        if (static_cast<std::size_t>(socket->bytesToWrite() + figuresEvent_.size()) >
            limits_.feedBufferBytes) {
            tooSlow.push_back(client.get());
            continue;
        }
        socket->write(figuresEvent_);
        client->sentAt = now();
    }
    for (Client* client : tooSlow) {
        refuse(*client, web::Refusal::slowReader);
    }
}

void WebServer::acceptConnections() {
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        socket->setParent(this);
        // Nothing past a whole request is ever read: what a client sends beyond it waits in the
        // system's buffers, which slow the sender down, instead of filling ours.
        socket->setReadBufferSize(static_cast<qint64>(limits_.maxRequestBytes) + 1);
        auto client = std::make_unique<Client>(socket, limits_.maxRequestBytes);
        client->deadline = now() + limits_.requestTimeoutMs;
        Client& added = *client;
        clients_.emplace(socket, std::move(client));
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            if (socket->state() == QAbstractSocket::UnconnectedState) {
                forget(socket);
            }
        });
        if (static_cast<int>(clients_.size()) > limits_.maxClients) {
            refuse(added, web::Refusal::tooManyClients);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (const auto found = clients_.find(socket); found != clients_.end()) {
                readFrom(*found->second);
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (const auto found = clients_.find(socket); found != clients_.end()) {
                found->second->progressAt = now();
            }
        });
    }
}

void WebServer::readFrom(Client& client) {
    switch (client.phase) {
        case Client::Phase::request: {
            const QByteArray bytes =
                client.socket->read(static_cast<qint64>(limits_.maxRequestBytes) + 1);
            client.reader.feed(std::string_view(bytes.constData(), bytes.size()));
            switch (client.reader.state()) {
                case web::RequestReader::State::incomplete:
                    return;
                case web::RequestReader::State::tooLarge:
                    refuse(client, web::Refusal::requestTooLarge);
                    return;
                case web::RequestReader::State::malformed:
                    refuse(client, web::Refusal::malformedRequest);
                    return;
                case web::RequestReader::State::complete:
                    answerRequest(client);
                    return;
            }
            return;
        }
        case Client::Phase::answering:
            // Whatever comes while the answer goes out is not read.
            client.socket->skip(client.socket->bytesAvailable());
            return;
        case Client::Phase::feed:
            refuse(client, web::Refusal::dataAfterRequest);
            return;
    }
}

void WebServer::answerRequest(Client& client) {
    switch (web::route(client.reader.method(), client.reader.target(), token_)) {
        case web::Resource::page:
            answerAndClose(client, web::pageResponse());
            return;
        case web::Resource::feed:
            if (client.reader.bytesAfterHeaders() > 0 || client.socket->bytesAvailable() > 0) {
                refuse(client, web::Refusal::dataAfterRequest);
                return;
            }
            startFeed(client);
            return;
        case web::Resource::notFound:
            refuse(client, web::Refusal::notFound);
            return;
    }
}

void WebServer::startFeed(Client& client) {
    client.phase = Client::Phase::feed;
    // A phone gone from the Wi-Fi acknowledges nothing: the system gives up on it after twice
    // the stall limit instead of retrying for a quarter of an hour, and frees its place. The
    // server's own stall check, which says why in the log, comes first whenever bytes are
    // still waiting here; the system's limit catches those it has taken already.
    const auto descriptor = static_cast<int>(client.socket->socketDescriptor());
    const auto userTimeout = static_cast<unsigned int>(2 * limits_.stallTimeoutMs);
    if (descriptor >= 0) {
        ::setsockopt(descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
    }
    client.progressAt = now();
    client.sentAt = now();
    client.socket->write(bytesOf(web::feedResponseHead()));
    if (!figuresEvent_.isEmpty()) {
        client.socket->write(figuresEvent_);
    }
    countPhones();
}

void WebServer::answerAndClose(Client& client, const std::string& response) {
    const bool wasPhone = client.phase == Client::Phase::feed;
    client.phase = Client::Phase::answering;
    client.deadline = now() + limits_.requestTimeoutMs;
    QTcpSocket* socket = client.socket;
    if (!response.empty()) {
        socket->write(bytesOf(response));
    }
    if (wasPhone) {
        countPhones();
    }
    // May disconnect at once and forget the client: |client| is not used after this.
    socket->disconnectFromHost();
}

void WebServer::refuse(Client& client, web::Refusal refusal) {
    noteRefusal(refusal);
    const std::string response = web::refusalResponse(refusal);
    if (response.empty()) {
        QTcpSocket* socket = client.socket;
        socket->abort();
        forget(socket);
        return;
    }
    answerAndClose(client, response);
}

void WebServer::forget(QTcpSocket* socket) {
    const auto found = clients_.find(socket);
    if (found == clients_.end()) {
        return;
    }
    const bool wasPhone = found->second->phase == Client::Phase::feed;
    clients_.erase(found);
    socket->disconnect(this);
    socket->deleteLater();
    if (wasPhone) {
        countPhones();
    }
}

void WebServer::sweep() {
    const qint64 moment = now();
    std::vector<std::pair<Client*, web::Refusal>> refusals;
    std::vector<QTcpSocket*> cut;
    for (auto& [socket, client] : clients_) {
        switch (client->phase) {
            case Client::Phase::request:
                if (moment > client->deadline) {
                    refusals.emplace_back(client.get(), web::Refusal::requestTimeout);
                }
                break;
            case Client::Phase::answering:
                if (moment > client->deadline) {
                    cut.push_back(socket);
                }
                break;
            case Client::Phase::feed:
                if (socket->bytesToWrite() == 0) {
                    client->progressAt = moment;
                } else if (moment - client->progressAt > limits_.stallTimeoutMs) {
                    refusals.emplace_back(client.get(), web::Refusal::slowReader);
                    break;
                }
                if (moment - client->sentAt >= limits_.heartbeatMs && socket->bytesToWrite() == 0) {
                    socket->write(bytesOf(web::aliveEvent()));
                    client->sentAt = moment;
                }
                break;
        }
    }
    for (const auto& [client, refusal] : refusals) {
        refuse(*client, refusal);
    }
    for (QTcpSocket* socket : cut) {
        socket->abort();
        forget(socket);
    }
}

void WebServer::noteRefusal(web::Refusal refusal) {
    bool& logged = refusalLogged_.at(static_cast<std::size_t>(refusal));
    if (!logged) {
        logged = true;
        qWarning().noquote() << "Web display:" << web::refusalLogLine(refusal).data()
                             << "(further ones are not logged)";
    }
}

void WebServer::countPhones() {
    const auto phones =
        static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [](const auto& entry) {
            return entry.second->phase == Client::Phase::feed;
        }));
    if (phones != phones_) {
        phones_ = phones;
        emit phonesChanged(phones_);
    }
}

namespace {
// Marks the work handed to the server's thread and back; only its address counts.
constexpr char kServerHandover = 0;
}  // namespace

WebServerThread::WebServerThread(web::Limits limits, QObject* parent)
    : QObject(parent), server_(new WebServer(limits, mailbox_)) {
    thread_.setObjectName(QStringLiteral("web display"));
    server_->moveToThread(&thread_);
    // The server and its connections go on its own thread as that ends, before wait() returns.
    connect(
        &thread_, &QThread::finished, server_,
        [this] {
            takeOver(&kServerHandover);
            delete server_;
            handOver(&kServerHandover);
        },
        Qt::DirectConnection);
    connect(server_, &WebServer::phonesChanged, this, &WebServerThread::phonesChanged);
    connect(
        this, &WebServerThread::runOnServer, server_,
        [this] {
            takeOver(&kServerHandover);
            (*waitingWork_)();
            handOver(&kServerHandover);
        },
        Qt::BlockingQueuedConnection);
    thread_.start();
}

WebServerThread::~WebServerThread() {
    stop();
    handOver(&kServerHandover);
    thread_.quit();
    thread_.wait();
    takeOver(&kServerHandover);
}

quint16 WebServerThread::start(const QHostAddress& address, quint16 firstPort, int portsToTry,
                               const std::string& token) {
    quint16 port = 0;
    waitFor([&] { port = server_->listen(address, firstPort, portsToTry, token); });
    port_ = port;
    return port;
}

void WebServerThread::stop() {
    if (port_ == 0) {
        return;
    }
    waitFor([this] { server_->close(); });
    port_ = 0;
}

// Qt's wait for the server's thread is a lock that ThreadSanitizer cannot see: the marks around
// it tell it that the work's data goes over and back.
void WebServerThread::waitFor(const std::function<void()>& work) {
    waitingWork_ = &work;
    handOver(&kServerHandover);
    emit runOnServer();
    takeOver(&kServerHandover);
    waitingWork_ = nullptr;
}

void WebServerThread::publish(const std::string& json) { mailbox_.put(json); }

}  // namespace zentavo
