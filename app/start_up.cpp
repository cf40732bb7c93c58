#include "app/start_up.h"

#include "app/race.h"
#include "settings/settings.h"
#include "voice/clip_slot.h"

namespace zentavo {

void startUp(StartUpView& view, Race& race, ClipSlotFactory& slotFactory,
             const Settings& settings) {
    view.hideSortedList();
    // Placed first, so that the start-up dialogs open centred over where the window will be.
    view.centreOnScreen();
    view.showOpeningScreen();
    view.showConfigurationDialog();
    slotFactory.prepareFolder(settings.waveDir);
    race.lapTimer().reset();
    race.greet();
}

}  // namespace zentavo
