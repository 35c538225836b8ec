/*
 * Makes Spanish of Spain the default locale, then loads Qt's catalogues for it and installs them
 * in the application, or reports on standard error that they are missing.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace cuaderno {

bool installSpanishQtTexts(QCoreApplication& application) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);
    // The application owns it, since installing a translator hands over no ownership and it must
    // outlive this call.
    auto* translator = new QTranslator(&application);
    // "qt" gathers the catalogues of every Qt module (qtbase, qtmultimedia, ...).
    if (!translator->load(spanish, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        std::fprintf(stderr,
                     "cuaderno: Qt's Spanish translations are not installed; "
                     "Qt's own texts show in English\n");
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace cuaderno
