// The web display's server on the loopback address, in its own thread as in the program, met
// by well-behaved phones and by every kind of client it must turn away.
#include "track/server/web_server.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "track/web_display.h"

namespace zentavo {
namespace {

const std::string kToken = "00112233445566778899aabbccddeeff";
const QByteArray kPagePath = QByteArray("/") + kToken.c_str() + "/";
const QByteArray kFeedPath = kPagePath + "feed";

constexpr int kWaitMs = 5000;

QMutex logMutex;
QStringList logged;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    const QMutexLocker lock(&logMutex);
    logged << message;
}

QStringList webLog() {
    const QMutexLocker lock(&logMutex);
    return logged.filter(QStringLiteral("Web display:"));
}

QByteArray request(const QByteArray& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";
}

// A socket on the server, connected.
std::unique_ptr<QTcpSocket> connectTo(quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(kWaitMs)) {
        return nullptr;
    }
    return socket;
}

// Everything the server sends until it closes the connection.
QByteArray readToClose(QTcpSocket& socket, int waitMs = kWaitMs) {
    QByteArray received;
    QElapsedTimer waited;
    waited.start();
    while (socket.state() == QAbstractSocket::ConnectedState && waited.elapsed() < waitMs) {
        socket.waitForReadyRead(50);
        received += socket.readAll();
    }
    return received + socket.readAll();
}

// Reads until |text| has come, or the wait is over.
bool readUntil(QTcpSocket& socket, QByteArray& received, const QByteArray& text,
               int waitMs = kWaitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!received.contains(text) && waited.elapsed() < waitMs) {
        if (socket.bytesAvailable() == 0) {
            socket.waitForReadyRead(20);
        }
        received += socket.readAll();
    }
    return received.contains(text);
}

class TestWebServer : public QObject {
    Q_OBJECT

  private:
    web::Limits limits_;
    std::unique_ptr<WebServerThread> server_;
    quint16 port_ = 0;

    void startServer(web::Limits limits) {
        limits_ = limits;
        server_ = std::make_unique<WebServerThread>(limits);
        port_ = server_->start(QHostAddress::LocalHost, 0, 1, kToken);
        QVERIFY(port_ != 0);
    }

    QByteArray exchange(const QByteArray& bytes) {
        const auto socket = connectTo(port_);
        if (!socket) {
            return "no connection";
        }
        socket->write(bytes);
        return readToClose(*socket);
    }

    std::unique_ptr<QTcpSocket> openFeed(QByteArray& received) {
        auto socket = connectTo(port_);
        if (socket) {
            socket->write(request(kFeedPath));
            readUntil(*socket, received, "retry: 1000\n\n");
        }
        return socket;
    }

  private slots:
    void initTestCase() { qInstallMessageHandler(keepLog); }

    void init() {
        const QMutexLocker lock(&logMutex);
        logged.clear();
        startServer(web::Limits{.maxClients = 8,
                                .maxRequestBytes = std::size_t{8} * 1024,
                                .requestTimeoutMs = 300,
                                .feedBufferBytes = std::size_t{256} * 1024,
                                .stallTimeoutMs = 60'000,
                                .heartbeatMs = 100});
    }

    void cleanup() { server_.reset(); }

    void thePageIsServedWholeAndTheConnectionClosed() {
        const QByteArray answer = exchange(request(kPagePath + "?from=qr"));
        QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.left(200).constData());
        QVERIFY(answer.contains("Content-Type: text/html; charset=utf-8\r\n"));
        QVERIFY(answer.contains("connection lost"));
        QVERIFY(answer.endsWith("</html>\n"));
    }

    void everyOtherPathAndAWrongTokenGive404() {
        const std::vector<QByteArray> paths = {"/",
                                               "/feed",
                                               "/favicon.ico",
                                               "/" + QByteArray(kToken.c_str()),
                                               "/00112233445566778899aabbccddeefe/",
                                               kPagePath + "feed/",
                                               kPagePath + "../",
                                               kPagePath + "index.html",
                                               "/etc/passwd",
                                               "/" + QByteArray(kToken.c_str()) + "/%66eed"};
        for (const QByteArray& path : paths) {
            const QByteArray answer = exchange(request(path));
            QVERIFY2(answer.startsWith("HTTP/1.1 404 Not Found\r\n"), path.constData());
            QVERIFY2(!answer.contains("<html"), path.constData());
        }
        const QByteArray post =
            exchange("POST " + kPagePath + " HTTP/1.1\r\nContent-Length: 3\r\n\r\nlap");
        QVERIFY2(post.startsWith("HTTP/1.1 404 Not Found\r\n"), post.constData());
        QCOMPARE(webLog().size(), 1);
    }

    void theFeedGivesTheFiguresAtOnceThenEachChangeAndSaysItIsAlive() {
        server_->publish(R"({"seq":1,"lap":"1"})");
        QByteArray received;
        const auto feed = openFeed(received);
        QVERIFY(feed);
        QVERIFY(received.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"));
        QVERIFY(readUntil(*feed, received, "data: {\"seq\":1,\"lap\":\"1\"}\n\n"));
        server_->publish(R"({"seq":2,"lap":"2"})");
        QVERIFY(readUntil(*feed, received, "data: {\"seq\":2,\"lap\":\"2\"}\n\n"));
        received.clear();
        QVERIFY(readUntil(*feed, received, "event: alive\ndata: 1\n\n"));
    }

    // Each limit, and the single log line of its kind however often it is met.
    void refusesWhatBreaksTheRules_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("logLine");
        const QByteArray bigHead =
            "GET " + kPagePath + " HTTP/1.1\r\nX-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n";
        QTest::newRow("head over 8 KiB")
            << bigHead << QByteArray("HTTP/1.1 431 ")
            << QString::fromLatin1(web::refusalLogLine(web::Refusal::requestTooLarge).data());
        QTest::newRow("endless header line")
            << QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(20'000, 'b')
            << QByteArray("HTTP/1.1 431 ")
            << QString::fromLatin1(web::refusalLogLine(web::Refusal::requestTooLarge).data());
        QTest::newRow("malformed")
            << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400 ")
            << QString::fromLatin1(web::refusalLogLine(web::Refusal::malformedRequest).data());
        QTest::newRow("websocket garbage")
            << QByteArray("\x81\xfe\xff\xff\x12\x34\x56\x78garbage garbage", 23)
            << QByteArray("HTTP/1.1 400 ")
            << QString::fromLatin1(web::refusalLogLine(web::Refusal::malformedRequest).data());
        QTest::newRow("half a request")
            << QByteArray("GET " + kPagePath + " HTTP/1.1\r\nHost: 127")
            << QByteArray("HTTP/1.1 408 ")
            << QString::fromLatin1(web::refusalLogLine(web::Refusal::requestTimeout).data());
        QTest::newRow("nothing at all")
            << QByteArray() << QByteArray("HTTP/1.1 408 ")
            << QString::fromLatin1(web::refusalLogLine(web::Refusal::requestTimeout).data());
    }

    void refusesWhatBreaksTheRules() {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, status);
        QFETCH(QString, logLine);
        for (int time = 0; time < 3; ++time) {
            const QByteArray answer = exchange(sent);
            QVERIFY2(answer.startsWith(status), answer.left(100).constData());
        }
        const QStringList lines = webLog();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.constFirst().contains(logLine), qPrintable(lines.constFirst()));
        // The server still serves the page.
        QVERIFY(exchange(request(kPagePath)).startsWith("HTTP/1.1 200 OK"));
    }

    void aPhoneThatSendsAfterItsRequestIsDropped() {
        QByteArray received;
        const auto feed = openFeed(received);
        QVERIFY(feed);
        feed->write(QByteArray("\x88\x80\x00\x00\x00\x00", 6));
        readToClose(*feed);
        QCOMPARE(feed->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(webLog().size(), 1);
    }

    void clientsBeyondTheLimitAreTurnedAwayUntilPlacesFree() {
        std::vector<std::unique_ptr<QTcpSocket>> feeds;
        for (int i = 0; i < limits_.maxClients; ++i) {
            QByteArray received;
            feeds.push_back(openFeed(received));
            QVERIFY(feeds.back());
        }
        QVERIFY(exchange(request(kPagePath)).startsWith("HTTP/1.1 503 "));
        feeds.pop_back();
        // The server sees the closed feed and takes the next client.
        QElapsedTimer waited;
        waited.start();
        QByteArray answer;
        do {
            answer = exchange(request(kPagePath));
        } while (!answer.startsWith("HTTP/1.1 200 OK") && waited.elapsed() < kWaitMs);
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK"));
    }

    // A phone that takes nothing is dropped once it is a buffer behind; the one beside it gets
    // every event in order all the while.
    void aSlowReaderIsDroppedWithoutDelayingTheOthers() {
        QByteArray stalledStart;
        const auto stalled = openFeed(stalledStart);
        QVERIFY(stalled);
        stalled->setReadBufferSize(1);  // takes next to nothing from the system from now on
        QByteArray received;
        const auto reader = openFeed(received);
        QVERIFY(reader);
        const std::string padding(std::size_t{60} * 1024, 'x');
        constexpr int kEvents = 400;  // far beyond what the system buffers for one connection
        for (int i = 1; i <= kEvents; ++i) {
            server_->publish("{\"seq\":" + std::to_string(i) + ",\"pad\":\"" + padding + "\"}");
            QVERIFY(readUntil(*reader, received,
                              QByteArray("data: {\"seq\":") + QByteArray::number(i) + ","));
            // Only the newest event is kept, so the reader's buffer stays small.
            received = received.right(static_cast<qsizetype>(padding.size()));
        }
        QCOMPARE(reader->state(), QAbstractSocket::ConnectedState);
        stalled->setReadBufferSize(0);
        readToClose(*stalled);
        QCOMPARE(stalled->state(), QAbstractSocket::UnconnectedState);
        const QStringList lines = webLog();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.constFirst().contains(
            QString::fromLatin1(web::refusalLogLine(web::Refusal::slowReader).data())));
    }

    // A phone that stops taking the feed is dropped after the stall limit, however much room
    // its buffer still has.
    void aStalledPhoneIsDroppedAfterTheTimeLimit() {
        web::Limits limits = limits_;
        limits.feedBufferBytes = std::size_t{256} * 1024 * 1024;
        limits.stallTimeoutMs = 300;
        startServer(limits);
        QByteArray received;
        const auto stalled = openFeed(received);
        QVERIFY(stalled);
        stalled->setReadBufferSize(1);
        // The system's own buffer for the connection, which may otherwise grow to tens of MiB.
        stalled->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
        const std::string padding(std::size_t{256} * 1024, 'x');
        // 15 MiB, of which the server may pass over some: more than the system buffers for the
        // connection (at most 4 MiB to send, the 64 KiB asked for above to receive), and little
        // enough that a slowed build's server keeps up with it.
        for (int i = 0; i < 60; ++i) {
            server_->publish("{\"seq\":" + std::to_string(i) + ",\"pad\":\"" + padding + "\"}");
            QTest::qWait(20);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!webLog().isEmpty(), 4 * kWaitMs);
        QVERIFY2(webLog().constFirst().contains(
                     QString::fromLatin1(web::refusalLogLine(web::Refusal::slowReader).data())),
                 qPrintable(webLog().constFirst()));
        stalled->setReadBufferSize(0);
        readToClose(*stalled);
        QCOMPARE(stalled->state(), QAbstractSocket::UnconnectedState);
    }

    // A thousand connections at once: the server turns away what it has no place for, times
    // out the rest, keeps its phone and serves the page again straight after.
    void aThousandConnectionsAtOnceLeaveThePhoneAndThePageAlone() {
        QByteArray received;
        const auto phone = openFeed(received);
        QVERIFY(phone);
        std::vector<std::unique_ptr<QTcpSocket>> storm;
        for (int i = 0; i < 1000; ++i) {
            storm.push_back(std::make_unique<QTcpSocket>());
            storm.back()->connectToHost(QHostAddress::LocalHost, port_);
        }
        for (const auto& socket : storm) {
            socket->waitForConnected(kWaitMs);
        }
        server_->publish(R"({"seq":5})");
        QVERIFY(readUntil(*phone, received, "data: {\"seq\":5}\n\n"));
        QTest::qWait(limits_.requestTimeoutMs * 2);
        storm.clear();
        QVERIFY(exchange(request(kPagePath)).startsWith("HTTP/1.1 200 OK"));
        QCOMPARE(phone->state(), QAbstractSocket::ConnectedState);
        QStringList lines = webLog();
        lines.sort();
        QCOMPARE(lines.size(), 2);  // the places taken, and the silent ones timed out
        QVERIFY(lines
                    .filter(QString::fromLatin1(
                        web::refusalLogLine(web::Refusal::tooManyClients).data()))
                    .size() == 1);
    }

    void theNextPortIsTakenWhenTheFirstIsBusy() {
        WebServerThread second;
        // The next port or, where another program holds that one, one of those after it.
        const quint16 taken = second.start(QHostAddress::LocalHost, port_, 5, kToken);
        QVERIFY2(taken > port_ && taken < port_ + 5, qPrintable(QString::number(taken)));
        const auto socket = connectTo(second.port());
        QVERIFY(socket);
        socket->write(request(kPagePath));
        QVERIFY(readToClose(*socket).startsWith("HTTP/1.1 200 OK"));
    }
};

}  // namespace
}  // namespace zentavo

QTEST_GUILESS_MAIN(zentavo::TestWebServer)
#include "web_server_test.moc"
