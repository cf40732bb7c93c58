#include <QApplication>
#include <functional>
#include <utility>

#include "app/main_window.h"
#include "common/day_clock.h"
#include "settings/settings.h"
#include "splash/program_icon.h"
#include "voice/sdl_audio.h"

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QApplication::setWindowIcon(zentavo::programIcon());
    // Completion events of the clip slots come from the mixer's thread; they are handled on
    // the user-interface thread, between handlers.
    zentavo::SdlAudio audio([](std::function<void()> completion) {
        QMetaObject::invokeMethod(qApp, std::move(completion), Qt::QueuedConnection);
    });
    const zentavo::SteadyDayClock clock;
    zentavo::MainWindow window(zentavo::programSettings(), clock, audio);
    window.startUp();
    window.show();
    return QApplication::exec();
}
