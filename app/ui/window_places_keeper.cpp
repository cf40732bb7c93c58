/*
 * Keeps the places of the main window and the View windows in a small text file and puts them
 * back. restore() opens a View window by triggering its menu action, so the menu bar has to be
 * built before it is called. keep() reads the file before writing it, which is how the place of a
 * window not created in this session survives. An empty path turns both off.
 */
#include "app/ui/window_places_keeper.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "common/regular_file.h"
#include "common/window_places.h"
#include "settings/settings_location.h"

namespace zentavo {
namespace {

constexpr const char* kMainWindowName = "Form1";
constexpr std::size_t kFileCap = std::size_t{64} * 1024;

// The View windows, by their window's name and the menu item that opens them.
struct ViewWindow {
    const char* name;
    const char* openingAction;
};
// Each name is at once the key in the file and the object name of a direct child of the main
// window. A name or action that is not found is passed over silently.
constexpr ViewWindow kViewWindows[] = {
    {"TrackDisplay", "M_view_track"},
    {"LapChart", "M_view_chart"},
    {"History", "M_view_history"},
};

WindowPlace placeOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
QRect rectOf(const WindowPlace& place) { return {place.x, place.y, place.width, place.height}; }

// Judges by the whole geometry of the screens present at the call, areas taken by panels included.
bool reachable(const WindowPlace& place) {
    std::vector<WindowPlace> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(placeOf(screen->geometry()));
    }
    return reachableOnScreens(place, screens);
}

QWidget* viewWindow(const QMainWindow& mainWindow, const char* name) {
    return mainWindow.findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// A full-screen window is kept with its normal place: one of 800 by 600 shown full on a 1920 by
// 1080 screen is kept as 800 by 600 with fullScreen set.
KeptWindow keptOf(const QWidget& window) {
    const bool fullScreen = window.isFullScreen();
    return {placeOf(fullScreen ? window.normalGeometry() : window.geometry()), window.isVisible(),
            fullScreen};
}

}  // namespace

WindowPlacesKeeper::WindowPlacesKeeper(std::filesystem::path file) : file_(std::move(file)) {}

void WindowPlacesKeeper::restore(QMainWindow& mainWindow) const {
    if (file_.empty()) return;
    const RegularFileRead read = readRegularFile(file_, kFileCap, BeyondLimit::readNothing);
    if (!read.failure.empty()) return;
    const KeptWindows kept = keptWindowsFromText(read.bytes);
    // Of the main window's entry only the place is used, not its open or full-screen state.
    if (const auto found = kept.find(kMainWindowName);
        found != kept.end() && reachable(found->second.place)) {
        mainWindow.setGeometry(rectOf(found->second.place));
    }
    for (const ViewWindow& view : kViewWindows) {
        const auto found = kept.find(view.name);
        if (found == kept.end() || !found->second.open) continue;
        auto* opening = mainWindow.menuBar()->findChild<QAction*>(view.openingAction);
        if (opening == nullptr) continue;
        opening->trigger();
        // Looked up after the trigger, since the window may not exist until its action has run.
        QWidget* window = viewWindow(mainWindow, view.name);
        // A window kept as full screen stays as its action opened it.
        if (window == nullptr || found->second.fullScreen || !reachable(found->second.place)) {
            continue;
        }
        // Leaves a maximised or full-screen state first, so that the geometry applies to a normal
        // window.
        window->showNormal();
        window->setGeometry(rectOf(found->second.place));
    }
}

void WindowPlacesKeeper::keep(const QMainWindow& mainWindow) const {
    if (file_.empty()) return;
    const RegularFileRead read = readRegularFile(file_, kFileCap, BeyondLimit::readNothing);
    // If the file cannot be read, the entries start empty and hold just the windows that exist
    // now.
    KeptWindows kept = read.failure.empty() ? keptWindowsFromText(read.bytes) : KeptWindows{};
    kept[kMainWindowName] = keptOf(mainWindow);
    for (const ViewWindow& view : kViewWindows) {
        if (const QWidget* window = viewWindow(mainWindow, view.name); window != nullptr) {
            // A window that exists but is hidden is written too, with its present place and open
            // false.
            kept[view.name] = keptOf(*window);
        } else if (const auto found = kept.find(view.name); found != kept.end()) {
            found->second.open = false;
        }
    }
    const auto failure = makeSettingsFolder(file_);
    // Without the folder no write is tried; written holds the failure that came first, or none.
    const auto written = failure ? failure : writeFileAtomically(file_, keptWindowsText(kept));
    if (written) {
        std::fprintf(stderr, "zentavo: the window places were not kept in %s: %s\n", file_.c_str(),
                     written->c_str());
    }
}

}  // namespace zentavo
