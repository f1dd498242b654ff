/*
 * Builds and examines paths through direct system calls, and keeps two short codes per file in
 * extended attributes. Paths are converted with QFile::encodeName before the system sees them.
 * Codes are written through an open descriptor but read back by path.
 */
#include "Files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace Files {

namespace {

constexpr const char* typeAttribute = "user.mac.type";
constexpr const char* creatorAttribute = "user.mac.creator";

void setCode(int fd, const char* attribute, const QString& code)
{
    const QByteArray value = code.toUtf8();
    // The codes are a courtesy to other tools: a file system that keeps none (ENOTSUP), or one
    // that refuses them (a quota, a full disk), costs the file nothing, so no failure counts.
    fsetxattr(fd, attribute, value.constData(), size_t(value.size()), 0);
}

QString readCode(const QString& path, const char* attribute)
{
    // A value longer than this buffer makes getxattr fail, and the caller then gets an empty
    // string, just as for a missing attribute.
    char value[64];
    const ssize_t size =
        getxattr(QFile::encodeName(path).constData(), attribute, value, sizeof value);
    return size > 0 ? QString::fromUtf8(value, size) : QString();
}

} // namespace

std::optional<QString> child(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0))) {
        return std::nullopt;
    }
    // A folder that already ends in a slash gets no second one: "/" and "a" give "/a".
    QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    // The limit counts encoded bytes, not characters, and includes the closing NUL, so a path of
    // exactly PATH_MAX bytes is already too long.
    if (QFile::encodeName(path).size() >= PATH_MAX) {
        return std::nullopt;
    }
    return path;
}

bool exists(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        return true;
    }
    // Only these two errors prove absence. A folder that may not be searched gives EACCES, for
    // instance, and the path counts as existing.
    return errno != ENOENT && errno != ENOTDIR;
}

std::optional<QString> preferencesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return std::nullopt;
    }
    return folder;
}

bool isCharacterDevice(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

void setMacType(int fd, const QString& type)
{
    setCode(fd, typeAttribute, type);
}

void setMacCreator(int fd, const QString& creator)
{
    setCode(fd, creatorAttribute, creator);
}

QString macType(const QString& path)
{
    return readCode(path, typeAttribute);
}

QString macCreator(const QString& path)
{
    return readCode(path, creatorAttribute);
}

} // namespace Files
