#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "app/ui/main_window.h"
#include "app/ui/window_places_keeper.h"
#include "common/monotonic_clock.h"
#include "common/ui/keyboard_manners.h"
#include "common/ui/translations.h"
#include "common/ui/window_fitting.h"
#include "common/window_places.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "splash/opening_screen.h"
#include "splash/ui/program_icon.h"
#include "voice/audio/sdl_audio.h"

namespace {

// The exit status of a command-line tool called the wrong way.
constexpr int kUsageError = 2;

QString versionNumber() {
    const zentavo::ProgramVersion version = zentavo::programVersion();
    return QStringLiteral("%1.%2.%3")
        .arg(version.majorVersion)
        .arg(version.minorVersion)
        .arg(version.revision);
}

void print(std::FILE* stream, const QString& text) { std::fputs(qPrintable(text), stream); }

// Without an application object the parser cannot know the program's name.
QString usage(const QCommandLineParser& parser) {
    return parser.helpText().replace(QStringLiteral("<executable_name>"),
                                     QStringLiteral("zentavo"));
}

// Started from the desktop menu: the settings live in the user's configuration folder, which is
// made here so that the first OK can save into it. When it cannot be made, the dialog's OK warns
// with the file's name as for any settings file that cannot be written.
void useTheUserSettingsFile() {
    const auto file =
        zentavo::userSettingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!file) {
        print(stderr, QStringLiteral("zentavo: neither XDG_CONFIG_HOME nor HOME is an absolute "
                                     "path; the settings stay in the working folder\n"));
        return;
    }
    if (const auto failure = zentavo::makeSettingsFolder(*file)) {
        print(stderr, QStringLiteral("zentavo: cannot make the settings folder %1\n")
                          .arg(QString::fromStdString(*failure)));
    }
    zentavo::useSettingsFile(*file);
}

// The clocks repaint the same few pixels at every frame. Put through shared memory, each paint
// would first wait for the X server to have read the last one (a round trip that wakes the X
// server and two of our threads); a plain put sends those few pixels with the request itself.
void putPixelsWithTheRequests() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

int runWindow(int argc, char** argv) {
    putPixelsWithTheRequests();
    const QApplication application(argc, argv);
    QApplication::setWindowIcon(zentavo::programIcon());
    zentavo::fitWindowsIntoTheirScreens();
    zentavo::underlineMnemonicsWhileAltIsHeld();
    zentavo::installTranslations(QLocale::system(), zentavo::translationsFolder());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zentavo.Zentavo"));
    // Completion events of the clip slots come from the mixer's thread; they are handled on
    // the user-interface thread, between handlers.
    zentavo::SdlAudio audio([](std::function<void()> completion) {
        QMetaObject::invokeMethod(qApp, std::move(completion), Qt::QueuedConnection);
    });
    const zentavo::SteadyMonotonicClock clock;
    zentavo::MainWindow window(zentavo::programSettings(), clock, audio);
    window.startUp();
    // Where the windows stood when the program last ended, whichever settings file is in use.
    const zentavo::WindowPlacesKeeper places(
        zentavo::windowPlacesFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    places.restore(window);
    window.show();
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [&places, &window] { places.keep(window); });
    return QApplication::exec();
}

}  // namespace

// The command line is read before the application object exists, so that --help, --version and
// a wrong option are answered without a display.
int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("zentavo"));
    QCoreApplication::setApplicationVersion(versionNumber());
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments << QString::fromLocal8Bit(argv[index]);
    }

    QCommandLineParser parser;
    // Qt's own options (-platform, -style, ...) are not taken: the window is made only after the
    // line has been read. Their environment variables (QT_QPA_PLATFORM, ...) still work.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A lap timer for radio-controlled car practice that speaks lap times."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help and exits."));
    parser.addOption(helpOption);
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption userSettingsOption(
        QStringLiteral("user-settings"),
        QStringLiteral("Keep the settings in $XDG_CONFIG_HOME/zentavo/zentavo.conf "
                       "(~/.config/zentavo/zentavo.conf) instead of zentavo.conf in the "
                       "working folder. The desktop menu entry starts Zentavo so."));
    parser.addOption(userSettingsOption);

    if (!parser.parse(arguments)) {
        print(stderr, parser.errorText() + QStringLiteral("\n\n") + usage(parser));
        return kUsageError;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("Unexpected argument '%1'.\n\n")
                              .arg(parser.positionalArguments().constFirst()) +
                          usage(parser));
        return kUsageError;
    }
    if (parser.isSet(helpOption)) {
        print(stdout, usage(parser));
        return EXIT_SUCCESS;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, QStringLiteral("zentavo %1\n").arg(versionNumber()));
        return EXIT_SUCCESS;
    }
    if (parser.isSet(userSettingsOption)) {
        useTheUserSettingsFile();
    }
    return runWindow(argc, argv);
}
