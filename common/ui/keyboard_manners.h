#pragma once

class QMenuBar;
class QWidget;

namespace zentavo {

// Gives every caption of the menu bar and of its menus a mnemonic (Alt and the underlined
// letter choose it); the captions read as before.
void giveMnemonics(QMenuBar& bar);

// F10 opens the first menu of the bar, as on other desktops.
void openMenuBarOnF10(QWidget& window, QMenuBar& bar);

// Escape closes |window|, as it closes a dialog.
void closeOnEscape(QWidget& window);

// From now on the mnemonics' letters are underlined only while Alt is held, as on other
// desktops, whatever the style in use (Fusion underlines them all the time); the captions'
// texts stay as they are.
void underlineMnemonicsWhileAltIsHeld();

}  // namespace zentavo
