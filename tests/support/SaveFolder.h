#pragma once

#include "ScratchMount.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

// How the folder that a save goes into, and the file that the save meets there, stand.
struct SaveFolderCase {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
    // Made so by root, on a file system of the test's own: it takes no new file, not even root's.
    bool immutable;
};

// A folder holding one file, for a save to go into as a case has them. The folder's parent must
// let others through (mode 0755, say).
class SaveFolder {
public:
    SaveFolder(const QString& folder, const QString& name, const QByteArray& bytes,
               const SaveFolderCase& c);
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    const QString& folder() const { return folder_; }
    const QString& file() const { return file_; }

    // Gives the folder the case's mode, or makes it immutable, and runs the save: as nobody, so
    // that modes bite, or as root for an immutable folder. The folder takes new files again
    // afterwards. False, with why in reason(), when the case cannot run here.
    bool save(const std::function<void()>& save);
    QString reason() const { return reason_; }

private:
    QString folder_;
    QString file_;
    SaveFolderCase case_;
    std::optional<ScratchMount> mount_;
    QString reason_;
};
