#include "Files.h"

#include <QFile>

#include <sys/xattr.h>

#include <climits>

namespace Files {

namespace {

constexpr const char* typeAttribute = "user.mac.type";
constexpr const char* creatorAttribute = "user.mac.creator";

void setCode(int fd, const char* attribute, const QString& code)
{
    const QByteArray value = code.toUtf8();
    // ENOTSUP and friends: the file system keeps no such codes, and nothing is lost.
    fsetxattr(fd, attribute, value.constData(), size_t(value.size()), 0);
}

QString readCode(const QString& path, const char* attribute)
{
    char value[64];
    const ssize_t size = getxattr(QFile::encodeName(path).constData(), attribute, value, sizeof value);
    return size > 0 ? QString::fromUtf8(value, size) : QString();
}

} // namespace

std::optional<QString> child(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0))) {
        return std::nullopt;
    }
    QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    if (QFile::encodeName(path).size() >= PATH_MAX) {
        return std::nullopt;
    }
    return path;
}

void setMacTypeAndCreator(int fd, const QString& type, const QString& creator)
{
    setCode(fd, typeAttribute, type);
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
