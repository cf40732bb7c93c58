/*
 * Loads a file on a worker thread while a local event loop keeps the window alive, then feeds the
 * text to the viewer in pieces with events handled in between. Both steps can therefore be
 * overtaken by a quit, a closed viewer or a newer load.
 */
#include "report/ui/viewer_loading.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QString>
#include <atomic>
#include <stop_token>
#include <thread>

#include "report/report_commands.h"
#include "report/ui/report_viewer.h"

namespace zentavo {
namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ViewerFile readViewerFileWhileResponsive(const std::filesystem::path& file) {
    ViewerFile content;
    QEventLoop waiting;
    std::stop_source stop;
    std::atomic<bool> read{false};
    std::thread reader([&] {
        content = readViewerFile(file, stop.get_token());
        read.store(true);
        // Queued, so a reader that finishes before exec() starts still ends the loop.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    if (!read.load()) {
        // The program is quitting: the decoding stops at its next step, and what it gives is
        // wanted by no one.
        stop.request_stop();
        beginViewerLoad();
    }
    // content belongs to the reader until this join; only then may it be returned.
    reader.join();
    return content;
}

void showViewerTextInPieces(const QPointer<ReportViewer>& viewer, const std::string& text,
                            int load) {
    bool first = true;
    for (const std::string_view piece : viewerPieces(text)) {
        // Checked before each piece, since processEvents may have closed the viewer or begun
        // another load.
        if (viewer.isNull() || !isLatestViewerLoad(load)) {
            return;
        }
        if (first) {
            viewer->showText(toQString(piece));
            first = false;
        } else {
            viewer->appendText(toQString(piece));
        }
        QCoreApplication::processEvents();
    }
    // An empty text has no pieces, so a reused viewer is cleared here.
    if (first && !viewer.isNull()) {
        viewer->showText(QString());
    }
}

}  // namespace zentavo
