/*
 * Finds the Resources folder next to the executable's folder and reads the program's details from
 * its Info.ini. The folder is looked up anew on each call, but the details are kept from the first
 * call of info() until a test sets another folder.
 */
#include "Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Bundle {

namespace {

std::optional<QString> resourcesOverride;
std::optional<Info> cachedInfo;

QString executableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

qint32 readVersion(const QSettings& settings, const char* key)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toString().toInt(&ok);
    // A missing key reads as empty text and, like "1.5", fails to convert, which gives 0.
    return ok ? value : 0;
}

Info readInfo()
{
    Info info;
    // Set first, so that each early return below still carries a name.
    info.name = executableName();
    const auto folder = resourcesFolder();
    if (!folder) {
        return info;
    }
    const QString path = QDir(*folder).filePath(QStringLiteral("Info.ini"));
    if (!QFileInfo(path).isFile()) {
        return info;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        return info;
    }
    settings.beginGroup(QStringLiteral("Application"));
    const QString name = settings.value(QStringLiteral("Name")).toString();
    if (!name.isEmpty()) {
        info.name = name;
    }
    info.majorVersion = readVersion(settings, "MajorVersion");
    info.minorVersion = readVersion(settings, "MinorVersion");
    info.creatorCode = settings.value(QStringLiteral("CreatorCode")).toString();
    info.webSiteHost = settings.value(QStringLiteral("WebSiteHost")).toString();
    return info;
}

} // namespace

std::optional<QString> resourcesFolder()
{
    // Qt names the folder of the executable itself, with links resolved: a link to it from
    // elsewhere (bin/ of an install) still finds the bundle.
    const QString folder =
        resourcesOverride.value_or(QDir(QCoreApplication::applicationDirPath())
                                       .absoluteFilePath(QStringLiteral("../Resources")));
    if (!QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    // Takes out the "..": /opt/app/bin/../Resources becomes /opt/app/Resources.
    return QDir::cleanPath(folder);
}

const Info& info()
{
    if (!cachedInfo) {
        cachedInfo = readInfo();
    }
    return *cachedInfo;
}

void setResourcesFolderForTesting(const QString& folder)
{
    resourcesOverride = folder;
    // The next info() reads from the new folder. References that info() returned earlier are no
    // longer valid after this.
    cachedInfo.reset();
}

} // namespace Bundle
