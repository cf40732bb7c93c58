// Looks at the page a headless Chromium shows, through its DevTools protocol, for the web
// display's whole-program case:
//
//   page_probe PORT eval EXPRESSION     prints the value of EXPRESSION in the page (as JSON)
//   page_probe PORT watch ID            prints "ready" once it watches the element #ID, then,
//                                       when its text changes, the moment (ms since the epoch,
//                                       by the page's clock) and the new text
//   page_probe PORT shot WIDTH HEIGHT FILE [EXPRESSION]
//                                       shows the page at WIDTH × HEIGHT, saves a PNG of it and
//                                       prints EXPRESSION's value at that size
//
// PORT is Chromium's remote debugging port; the first page target is used.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <cstdio>
#include <optional>

namespace {

constexpr int kWaitMs = 20'000;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "page_probe: %s\n", qPrintable(message));
    std::exit(1);
}

class DevTools {
  public:
    explicit DevTools(int port) {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
        waitFor(reply, &QNetworkReply::finished);
        const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
        reply->deleteLater();
        QString address;
        for (const auto& target : targets) {
            if (target[QStringLiteral("type")].toString() == QStringLiteral("page")) {
                address = target[QStringLiteral("webSocketDebuggerUrl")].toString();
                break;
            }
        }
        if (address.isEmpty()) {
            fail(QStringLiteral("no page target on port %1").arg(port));
        }
        socket_.open(QUrl(address));
        waitFor(&socket_, &QWebSocket::connected);
    }

    // Sends one command and returns its result.
    QJsonObject call(const QString& method, const QJsonObject& params) {
        const int id = ++lastId_;
        socket_.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
                .toJson(QJsonDocument::Compact)));
        QEventLoop loop;
        QTimer::singleShot(kWaitMs, &loop, [] { fail(QStringLiteral("no answer in time")); });
        std::optional<QJsonObject> answer;
        const auto connection =
            QObject::connect(&socket_, &QWebSocket::textMessageReceived, [&](const QString& text) {
                const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
                if (message[QStringLiteral("id")].toInt() == id) {
                    answer = message;
                    loop.quit();
                }
            });
        loop.exec();
        QObject::disconnect(connection);
        if (answer->contains(QStringLiteral("error"))) {
            fail(QJsonDocument((*answer)[QStringLiteral("error")].toObject()).toJson());
        }
        return (*answer)[QStringLiteral("result")].toObject();
    }

    QJsonValue evaluate(const QString& expression) {
        const QJsonObject result =
            call(QStringLiteral("Runtime.evaluate"),
                 {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
        if (result.contains(QStringLiteral("exceptionDetails"))) {
            fail(QJsonDocument(result[QStringLiteral("exceptionDetails")].toObject()).toJson());
        }
        return result[QStringLiteral("result")].toObject()[QStringLiteral("value")];
    }

  private:
    template <typename Object, typename Signal>
    static void waitFor(Object* object, Signal signal) {
        QEventLoop loop;
        QObject::connect(object, signal, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, [] { fail(QStringLiteral("DevTools did not answer")); });
        loop.exec();
    }

    QWebSocket socket_;
    int lastId_ = 0;
};

void print(const QJsonValue& value) {
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    std::printf("%s\n", text.mid(1, text.size() - 2).constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        fail(QStringLiteral("usage: page_probe PORT eval|watch|shot ..."));
    }
    DevTools devTools(args[1].toInt());
    const QString& command = args[2];
    if (command == QStringLiteral("eval") && args.size() == 4) {
        print(devTools.evaluate(args[3]));
    } else if (command == QStringLiteral("watch") && args.size() == 4) {
        const QString& id = args[3];
        // The observer notes the moment of the change; the poll finds it, or the change itself
        // should the observer have missed it.
        devTools.evaluate(
            QStringLiteral("(() => {"
                           "  const element = document.getElementById('%1');"
                           "  window.probeBefore = element.textContent;"
                           "  window.probeChange = null;"
                           "  new MutationObserver(() => {"
                           "    if (!window.probeChange &&"
                           "        element.textContent !== window.probeBefore)"
                           "      window.probeChange = [Date.now(), element.textContent];"
                           "  }).observe(element, {childList: true, characterData: true,"
                           "                      subtree: true});"
                           "  return true;"
                           "})()")
                .arg(id));
        std::printf("ready\n");
        std::fflush(stdout);
        const QString poll = QStringLiteral(
                                 "(() => {"
                                 "  const element = document.getElementById('%1');"
                                 "  return window.probeChange ||"
                                 "    (element.textContent !== window.probeBefore ?"
                                 "     [Date.now(), element.textContent, 'polled'] : null);"
                                 "})()")
                                 .arg(id);
        QElapsedTimer waited;
        waited.start();
        QJsonArray change;
        while ((change = devTools.evaluate(poll).toArray()).isEmpty()) {
            if (waited.elapsed() > kWaitMs) {
                fail(QStringLiteral("the text of #%1 did not change").arg(id));
            }
            QThread::msleep(5);
        }
        std::printf("%.0f %s%s\n", change[0].toDouble(), qPrintable(change[1].toString()),
                    change.size() > 2 ? " (polled)" : "");
    } else if (command == QStringLiteral("shot") && (args.size() == 6 || args.size() == 7)) {
        // The size holds only while this probe is attached, so it looks at the page itself.
        devTools.call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                      {{"width", args[3].toInt()},
                       {"height", args[4].toInt()},
                       {"deviceScaleFactor", 1},
                       {"mobile", true}});
        // Two frames, so the layout of the new size is painted.
        devTools.evaluate(QStringLiteral(
            "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))"));
        const QJsonObject shot =
            devTools.call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}});
        QFile file(args[5]);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(
                QByteArray::fromBase64(shot[QStringLiteral("data")].toString().toLatin1())) <= 0) {
            fail(QStringLiteral("cannot write %1").arg(args[5]));
        }
        if (args.size() == 7) {
            print(devTools.evaluate(args[6]));
        }
    } else {
        fail(QStringLiteral("unknown command %1").arg(command));
    }
    return 0;
}
