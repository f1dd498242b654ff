/*
 * Sets up a folder with one file, then runs a save while the folder has the modes or the immutable
 * flag of a case. A step that cannot be done here leaves its cause in reason_, and save() goes
 * ahead only while that is empty.
 */
#include "SaveFolder.h"

#include "ImmutableFlag.h"
#include "TestFiles.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool changeMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

SaveFolder::SaveFolder(const QString& folder, const QString& name, const QByteArray& bytes,
                       const SaveFolderCase& c)
    : folder_(folder), file_(folder + u'/' + name), case_(c)
{
    EXPECT_TRUE(QDir().mkpath(folder_)) << qPrintable(folder_);
    if (case_.immutable) {
        // Mounted before the file is written, because a mount hides what the folder held.
        mount_.emplace(folder_, "64k");
        if (!mount_->active()) {
            reason_ = mount_->reason();
            return;
        }
    }
    writeFile(file_, bytes);
    EXPECT_TRUE(changeMode(file_, case_.fileMode)) << qPrintable(file_);
}

bool SaveFolder::save(const std::function<void()>& save)
{
    if (!reason_.isEmpty()) {
        return false;
    }
    EXPECT_TRUE(changeMode(folder_, case_.folderMode)) << qPrintable(folder_);
    std::optional<ImmutableFlag> immutable;
    if (case_.immutable) {
        immutable.emplace(folder_);
        if (!immutable->active()) {
            reason_ = immutable->reason();
        }
    }
    // Root writes whatever the modes say; an immutable folder holds for root too.
    if (reason_.isEmpty() && !runUnprivilegedIf(!case_.immutable, save)) {
        reason_ = Unprivileged::inactiveReason();
    }
    // The flag goes first: an immutable folder refuses a change of mode, even from root.
    immutable.reset();
    changeMode(folder_, 0755);
    return reason_.isEmpty();
}
