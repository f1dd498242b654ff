#pragma once

#include <QString>
#include <optional>

// The application bundle: bin/ with the executable and Resources/ beside it. Resources/Info.ini
// says what the program is called, its version, creator code and web site.
namespace Bundle {

struct Info {
    QString name;
    qint32 majorVersion = 0;
    qint32 minorVersion = 0;
    QString creatorCode;
    QString webSiteHost;
};

// The folder named Resources inside the parent of the executable's folder; none when missing.
std::optional<QString> resourcesFolder();

// Read once; a missing or malformed info file gives the executable's name and version 0.0.
const Info& info();

// Tests run from elsewhere and point the bundle at a folder of their own. Forgets the info read.
void setResourcesFolderForTesting(const QString& folder);

} // namespace Bundle
