// What the web display adds to a lap press: the same press and event-loop turn with the web
// display off, and on with phones following its feed from a thread of their own (as phones are
// other machines), and with a crowd of clients that never send a whole request beside them.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ui/main_window.h"
#include "bench/silent_window_parts.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "track/server/web_display_service.h"

namespace {

using zentavo::Micros;
using zentavo::bench::rightPress;
using zentavo::bench::SilentSlots;
using zentavo::testing::control;

constexpr Micros kLap = 12'340'000;

// Phones on the loopback address, in their own thread: each opens the feed and reads it.
class Phones {
  public:
    Phones(quint16 port, const QString& feedPath, int phones, bool followFeed) {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [this, port, feedPath, phones, followFeed] {
                for (int i = 0; i < phones; ++i) {
                    auto* socket = new QTcpSocket(&context_);
                    // Each whole event counted, and the newest figures' number kept.
                    auto pending = std::make_shared<QByteArray>();
                    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                     [this, socket, pending, i] {
                                         *pending += socket->readAll();
                                         readEvents(i, *pending);
                                     });
                    socket->connectToHost(QHostAddress::LocalHost, port);
                    // The crowd sends half a request and then nothing.
                    socket->write(followFeed ? "GET " + feedPath.toLatin1() +
                                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                             : QByteArray("GET / HTTP/1.1\r\nHost: 12"));
                }
            },
            Qt::BlockingQueuedConnection);
    }
    ~Phones() {
        QMetaObject::invokeMethod(
            &context_, [this] { qDeleteAll(context_.children()); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    int events() const { return events_; }
    // The number of the newest figures each phone has.
    std::vector<long long> newest() const {
        const std::lock_guard lock(mutex_);
        return newest_;
    }

  private:
    void readEvents(int phone, QByteArray& pending) {
        static const QByteArray kMark = "data: {\"seq\":";
        qsizetype end = 0;
        while ((end = pending.indexOf("\n\n")) >= 0) {
            const QByteArray event = pending.left(end);
            pending.remove(0, end + 2);
            if (event.startsWith(kMark)) {
                ++events_;
                const long long number =
                    event.mid(kMark.size(), event.indexOf(',') - kMark.size()).toLongLong();
                const std::lock_guard lock(mutex_);
                newest_.resize(std::max<std::size_t>(newest_.size(), phone + 1));
                newest_[static_cast<std::size_t>(phone)] = number;
            }
        }
    }

    QThread thread_;
    QObject context_;
    std::atomic<int> events_{0};
    mutable std::mutex mutex_;
    std::vector<long long> newest_;
};

// Bad input without end, from a thread of its own: every millisecond a burst of new connections
// that send garbage, malformed requests, huge heads or nothing, and are dropped a little later.
class Flood {
  public:
    explicit Flood(quint16 port) {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [this, port] {
                auto* timer = new QTimer(&context_);
                timer->setInterval(1);
                QObject::connect(timer, &QTimer::timeout, &context_, [this, port] { burst(port); });
                timer->start();
            },
            Qt::BlockingQueuedConnection);
    }
    ~Flood() {
        QMetaObject::invokeMethod(
            &context_, [this] { qDeleteAll(context_.children()); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    int attempts() const { return attempts_; }

  private:
    void burst(quint16 port) {
        static const std::array<QByteArray, 4> kSent = {
            QByteArray("\x81\xfe\xff\xff\x12\x34garbage", 14), QByteArray("HELLO\r\n\r\n"),
            "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a'), QByteArray()};
        constexpr int kBurst = 10;
        constexpr std::size_t kKept = 300;
        for (int i = 0; i < kBurst; ++i) {
            auto* socket = new QTcpSocket(&context_);
            socket->connectToHost(QHostAddress::LocalHost, port);
            socket->write(kSent.at(static_cast<std::size_t>(attempts_ % 4)));
            sockets_.push_back(socket);
            ++attempts_;
        }
        while (sockets_.size() > kKept) {
            sockets_.front()->abort();
            sockets_.front()->deleteLater();
            sockets_.pop_front();
        }
    }

    QThread thread_;
    QObject context_;
    std::deque<QTcpSocket*> sockets_;
    std::atomic<int> attempts_{0};
};

// Args: web 0 off, 1 on with 64 phones, 2 on with 32 phones and 32 silent clients beside them,
// 3 on with no phone, 4 on with 32 phones and a flood of bad input.
void BM_LapPressWithWebDisplay(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "zentavo_web_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    zentavo::useSettingsFile(folder / "zentavo.conf");
    zentavo::Settings settings;
    settings.averageLimit = "100";
    settings.raceTime = 3600;
    settings.voiceStyle = zentavo::kSimple;
    settings.targetLapTime = 15;
    SilentSlots slotFactory;
    zentavo::bench::StartedWindow started(settings, slotFactory);
    auto& [clock, window] = started;
    auto* web = window.findChild<zentavo::WebDisplayService*>();
    std::unique_ptr<Phones> phones;
    std::unique_ptr<Phones> silent;
    std::unique_ptr<Flood> flood;
    if (state.range(0) != 0) {
        web->setListenAddress(QStringLiteral("127.0.0.1"));
        web->setOn(true);
        const QUrl page(web->pageAddress());
        const int following = state.range(0) == 1 ? 64 : state.range(0) == 3 ? 0 : 32;
        if (following > 0) {
            phones = std::make_unique<Phones>(page.port(), page.path() + "feed", following, true);
        }
        if (state.range(0) == 2) {
            silent = std::make_unique<Phones>(page.port(), QString(), 32, false);
        }
        while (web->phones() < following) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (state.range(0) == 4) {
            flood = std::make_unique<Flood>(page.port());
        }
    }

    rightPress(control<QPushButton>(window, "Command1"));
    QCoreApplication::processEvents();
    const int eventsBefore = phones ? phones->events() : 0;
    int presses = 0;
    for (auto _ : state) {
        clock.advance(kLap);
        rightPress(control<QPushButton>(window, "Command1"));
        QCoreApplication::processEvents();
        ++presses;

        state.PauseTiming();
        control<QAction>(window, "M_edit_del")->trigger();  // the same race at every press
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (phones) {
        // Each press and each Del changes the figures; changes closer together than the
        // server's collection are sent as the newest of them. Every phone must end on the
        // newest figures, numbered at least once for each press.
        QThread::msleep(200);
        const std::vector<long long> newest = phones->newest();
        const long long last = newest.empty() ? 0 : *std::max_element(newest.begin(), newest.end());
        state.counters["phone_events"] = phones->events() - eventsBefore;
        state.counters["figures_numbered"] = static_cast<double>(last);
        if (static_cast<int>(newest.size()) < web->phones() || last < presses ||
            std::any_of(newest.begin(), newest.end(), [last](long long n) { return n != last; })) {
            state.SkipWithError("a phone did not end on the newest figures");
        }
    }
    if (flood) {
        state.counters["bad_connections"] = flood->attempts();
    }
    flood.reset();
    phones.reset();
    silent.reset();
    web->setOn(false);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LapPressWithWebDisplay)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->ArgName("web")
    ->Unit(benchmark::kMicrosecond);

// The web display's own work on the window's thread for one change of the figures: the texts
// made into the feed's JSON and left for the server's thread, with 64 phones following.
void BM_WebDisplayShowTexts(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "zentavo_web_bench_texts";
    std::filesystem::create_directories(folder);
    zentavo::WebDisplayService web(folder / "zentavo-extra.conf");
    web.setListenAddress(QStringLiteral("127.0.0.1"));
    web.setOn(true);
    const QUrl page(web.pageAddress());
    const Phones phones(page.port(), page.path() + "feed", 64, true);
    while (web.phones() < 64) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    zentavo::TrackDisplayTexts texts{"1", "12.34", "12.34", "0:15", "59:45"};
    long long lap = 0;
    for (auto _ : state) {
        texts.lapNumber = std::to_string(++lap);
        web.showTexts(texts);
    }
    QThread::msleep(200);
    state.counters["phone_events"] = phones.events();
    if (phones.events() < 64) {
        state.SkipWithError("the phones received nothing");
    }
    web.setOn(false);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WebDisplayShowTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
