#pragma once

#include <filesystem>

class QMainWindow;

namespace zentavo {

// Brings the program's windows back where they stood when it last ended: the main window's place
// and size, and which of the View windows were open and where. Kept in a file of its own beside
// the user's settings, never in the settings file.
class WindowPlacesKeeper {
  public:
    explicit WindowPlacesKeeper(std::filesystem::path file);

    // Puts |mainWindow| where it last stood and opens again the View windows that were open,
    // where they were; a place on no present screen is passed over.
    void restore(QMainWindow& mainWindow) const;
    // Writes where the windows stand now; a window that is closed keeps its last place.
    void keep(const QMainWindow& mainWindow) const;

  private:
    std::filesystem::path file_;
};

}  // namespace zentavo
