// A minute of a race on the web display: 200 phones on the loopback address follow a lap a
// second, and each of them receives every lap, in order. Prints how long the slowest phone
// took to have each lap. ZENTAVO_SOAK_SECONDS shortens or lengthens the race.
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "track/server/web_server.h"
#include "track/track_display.h"
#include "track/web_display.h"

namespace zentavo {
namespace {

const std::string kToken = "ffeeddccbbaa99887766554433221100";
constexpr int kPhones = 200;

// One phone: the laps of the feed in the order they came.
struct Phone {
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray pending;
    std::vector<long long> laps;
    bool headRead = false;

    void read() {
        pending += socket->readAll();
        if (!headRead) {
            const auto end = pending.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            headRead = true;
            pending.remove(0, end + 4);
        }
        qsizetype end = 0;
        while ((end = pending.indexOf("\n\n")) >= 0) {
            const QByteArray event = pending.left(end);
            pending.remove(0, end + 2);
            static const QByteArray kData = "data: {\"seq\":";
            if (event.startsWith(kData)) {
                const auto comma = event.indexOf(',');
                laps.push_back(event.mid(kData.size(), comma - kData.size()).toLongLong());
            }
        }
    }
};

class TestWebSoak : public QObject {
    Q_OBJECT

  private slots:
    void everyPhoneReceivesEveryLapInOrder() {
        const int seconds = qEnvironmentVariableIsSet("ZENTAVO_SOAK_SECONDS")
                                ? qEnvironmentVariableIntValue("ZENTAVO_SOAK_SECONDS")
                                : 60;
        web::Limits limits;
        limits.maxClients = kPhones + 8;  // room for the whole crowd of this run
        WebServerThread server(limits);
        const quint16 port = server.start(QHostAddress::LocalHost, 0, 1, kToken);
        QVERIFY(port != 0);

        std::vector<Phone> phones(kPhones);
        const QByteArray request =
            "GET /" + QByteArray(kToken.c_str()) + "/feed HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (Phone& phone : phones) {
            connect(phone.socket.get(), &QTcpSocket::readyRead, this, [&phone] { phone.read(); });
            phone.socket->connectToHost(QHostAddress::LocalHost, port);
            phone.socket->write(request);
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(phones.begin(), phones.end(), [](const Phone& p) { return p.headRead; }),
            10'000);

        TrackDisplayTexts texts{kNoValueText, kNoValueText, kNoValueText, "0:00", ""};
        std::vector<qint64> slowest;
        QElapsedTimer race;
        race.start();
        for (long long lap = 1; lap <= seconds; ++lap) {
            texts.lapNumber = std::to_string(lap);
            texts.lastLap = std::to_string(10 + lap % 7) + ".25";
            texts.raceClock = minutesAndSeconds(lap);
            const qint64 sent = race.elapsed();
            server.publish(web::figuresJson(texts, static_cast<unsigned long long>(lap)));
            // The lap is in when every phone has it; the rest of the second passes reading.
            qint64 allIn = -1;
            while (race.elapsed() < lap * 1000) {
                QTest::qWait(1);
                if (allIn < 0 && std::all_of(phones.begin(), phones.end(), [lap](const Phone& p) {
                        return !p.laps.empty() && p.laps.back() == lap;
                    })) {
                    allIn = race.elapsed() - sent;
                }
            }
            slowest.push_back(allIn);
        }

        for (std::size_t i = 0; i < phones.size(); ++i) {
            std::vector<long long> expected(static_cast<std::size_t>(seconds));
            std::iota(expected.begin(), expected.end(), 1LL);
            QCOMPARE(phones[i].socket->state(), QAbstractSocket::ConnectedState);
            QVERIFY2(phones[i].laps == expected, qPrintable(QStringLiteral("phone %1").arg(i)));
        }
        std::sort(slowest.begin(), slowest.end());
        std::printf(
            "%d phones, %d laps: the last phone had a lap %lld ms after it was sent at "
            "the median, %lld ms at worst\n",
            kPhones, seconds, static_cast<long long>(slowest[slowest.size() / 2]),
            static_cast<long long>(slowest.back()));
    }
};

}  // namespace
}  // namespace zentavo

QTEST_GUILESS_MAIN(zentavo::TestWebSoak)
#include "web_soak_test.moc"
