#pragma once

#include <QString>

class QLocale;

namespace zentavo {

// Loads the program's translation into the language of |locale| from |folder| (and Qt's own,
// for the buttons of its dialogs); each text is then translated where it is made (tr()).
// Under the C or an English locale nothing is loaded and every text stays as it is.
// Returns whether a translation of the program was loaded.
bool installTranslations(const QLocale& locale, const QString& folder);

// Where the program's translations are: translations/ beside it in a build tree,
// ../share/zentavo/translations once installed.
QString translationsFolder();

}  // namespace zentavo
