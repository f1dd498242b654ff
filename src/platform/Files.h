#pragma once

#include <QString>
#include <optional>

namespace Files {

// The path of the child named name inside folder, or none when no such reference can be
// formed: an empty name, one holding a slash or NUL, or a path longer than the system allows.
std::optional<QString> child(const QString& folder, const QString& name);

// False only when the path names nothing. A path that cannot be looked at counts as there, so
// that opening it reports why.
bool exists(const QString& path);

// The user's Preferences folder (~/.config here), created when missing; none when it cannot be.
std::optional<QString> preferencesFolder();

// Whether the path, or what a link there points to, is a character device.
bool isCharacterDevice(const QString& path);

// Mac file type and creator codes go into user extended attributes; a file system without
// them is skipped quietly.
void setMacType(int fd, const QString& type);
void setMacCreator(int fd, const QString& creator);
QString macType(const QString& path);
QString macCreator(const QString& path);

} // namespace Files
