#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Files as tests prepare and inspect them, byte for byte.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The names in the folder, hidden ones included.
QStringList folderListing(const QString& folder);
// The permission bits of the file at path.
mode_t permissionsOf(const QString& path);
