/*
 * Finds and installs the translators, which the application object owns, so that object must exist
 * first.
 */
#include "common/ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zentavo {

bool installTranslations(const QLocale& locale, const QString& folder) {
    auto* program = new QTranslator(QCoreApplication::instance());
    // Tries the locale's names from specific to general, such as zentavo_de_AT before zentavo_de.
    // On failure Qt's own texts are left alone too, so dialogs do not mix languages.
    if (!program->load(locale, QStringLiteral("zentavo"), QStringLiteral("_"), folder)) {
        delete program;
        return false;
    }
    QCoreApplication::installTranslator(program);
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        // Missing Qt texts do not count as failure.
        delete qt;
    }
    return true;
}

QString translationsFolder() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    QString beside = programFolder.filePath(QStringLiteral("translations"));
    if (QDir(beside).exists()) return beside;
    // From /usr/bin this gives /usr/share/zentavo/translations; whether it exists is not checked.
    return QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/zentavo/translations")));
}

}  // namespace zentavo
