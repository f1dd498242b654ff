/*
 * Makes a link to a character device and later checks that neither was replaced.
 * linkToMemoryDevice() has to run before the code under test, because it records the inode and
 * device number that expectDeviceUntouched() compares.
 */
#include "DeviceLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

DeviceLink linkToMemoryDevice(const QString& folder, const char* name, unsigned minor)
{
    DeviceLink link;
    link.path = folder + u'/' + QLatin1String(name);
    if (::geteuid() == 0) {
        const QString nodes = folder + QStringLiteral("/nodes");
        QDir().mkpath(nodes);
        link.node = nodes + u'/' + QLatin1String(name);
        // Making a device node needs root, hence the two branches.
        EXPECT_EQ(
            ::mknod(QFile::encodeName(link.node).constData(), S_IFCHR | 0666, makedev(1, minor)),
            0);
    } else {
        link.node = QStringLiteral("/dev/") + QLatin1String(name);
    }
    EXPECT_TRUE(QFile::link(link.node, link.path));
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(link.node).constData(), &info), 0);
    // The inode identifies this very node, while st_rdev says which device it stands for.
    link.inode = info.st_ino;
    link.device = info.st_rdev;
    return link;
}

void expectDeviceUntouched(const DeviceLink& link)
{
    EXPECT_TRUE(QFileInfo(link.path).isSymLink()) << qPrintable(link.path);
    EXPECT_EQ(QFileInfo(link.path).symLinkTarget(), link.node);
    struct stat info {};
    // The checks below read info, so the test function stops here if stat() fails.
    ASSERT_EQ(::stat(QFile::encodeName(link.node).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << qPrintable(link.node) << " is no device any more";
    EXPECT_EQ(info.st_ino, link.inode);
    EXPECT_EQ(info.st_rdev, link.device);
    if (::geteuid() == 0) {
        const QFileInfo node(link.node);
        // Without QDir::System the listing would leave out the device node itself.
        EXPECT_EQ(node.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                       QDir::Hidden),
                  QStringList{node.fileName()})
            << "something was left beside the device";
    }
}
