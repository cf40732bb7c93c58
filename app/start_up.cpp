#include "app/start_up.h"

#include "app/race.h"
#include "settings/settings.h"
#include "voice/clip_slot.h"

namespace zentavo {

void startUp(StartUpView& view, Race& race, ClipSlotFactory& slotFactory,
             const Settings& settings) {
    view.hideSortedList();
    view.showOpeningScreen();
    view.showConfigurationDialog();
    slotFactory.prepareFolder(settings.waveDir);
    view.centreOnScreen();
    race.lapTimer().reset();
    race.greet();
}

}  // namespace zentavo
