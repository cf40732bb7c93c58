#pragma once

#include <QString>

class QLocale;
class QWidget;

namespace zentavo {

// Loads the program's translation into the language of |locale| from |folder| (and Qt's own,
// for the buttons of its dialogs), and from then on translates every window's fixed texts as it
// is shown. Under the C or an English locale nothing is loaded and every text stays as it is.
// Returns whether a translation of the program was loaded.
bool installTranslations(const QLocale& locale, const QString& folder);

// Where the program's translations are: translations/ beside it in a build tree,
// ../share/zentavo/translations once installed.
QString translationsFolder();

// |text| in the language in use; |text| itself where there is no translation.
QString translated(const QString& text);

// Leaves |widget|'s texts as they are: they are data of the race, such as the figures' captions.
void keepUntranslated(QWidget& widget);

// Translates the fixed texts of |window| and of every control, menu and chart in it: titles,
// captions, tool tips. Texts the program changes as it runs (lap times, figures) are not in the
// translation and so stay as they are.
void translateWindow(QWidget& window);

}  // namespace zentavo
