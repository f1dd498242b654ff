/*
 * Loads the translations that match the current locale and installs them application-wide; without
 * a resources folder or a matching file, nothing is installed.
 */
#include "Localization.h"

#include "Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace Localization {

void installTranslations()
{
    const auto resources = Bundle::resourcesFolder();
    if (!resources) {
        return;
    }
    // installTranslator() takes no ownership, so the application object, which must already exist,
    // is the parent.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("mimorix"), QStringLiteral("_"),
                         QDir(*resources).filePath(QStringLiteral("translations")))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

} // namespace Localization
