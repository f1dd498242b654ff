#pragma once

#include <QString>
#include <sys/types.h>

// A symbolic link to a character device, as a user makes ~/.config/Mimorix -> /dev/null.
struct DeviceLink {
    QString path;
    QString node;
    ino_t inode = 0;
    dev_t device = 0;
};

// A link named name in folder to the memory device of the given minor number (3 null, 5 zero,
// 7 full). Run as root the link points to a node of the test's own in folder/nodes, so that
// code that wrongly replaced the device would not replace the system's; otherwise to the
// system's node, whose folder the test cannot write.
DeviceLink linkToMemoryDevice(const QString& folder, const char* name, unsigned minor);

// The link is still a link, and the device node is the same device, not replaced, with nothing
// left beside a node of the test's own.
void expectDeviceUntouched(const DeviceLink& link);
