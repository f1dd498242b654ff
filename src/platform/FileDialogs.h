#pragma once

#include <QString>
#include <memory>
#include <optional>

class QWidget;

// The open and save dialogs. Tests put a double in their place that answers from a queue.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The chosen file, or none when the user cancelled. The filter is a dialog name filter,
    // "Mimorix Document (*.mimxd)"; the dialog is modal and stands above its parent.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& filter) = 0;
    // Proposes defaultName in the current folder, and its extension for a name typed without
    // one; asks before replacing a file.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& filter,
                                            const QString& defaultName) = 0;

    static FileDialogs& instance();
    // Takes over the dialogs for the rest of the run; none puts the real ones back.
    static void install(std::unique_ptr<FileDialogs> dialogs);
};

// Qt's own dialogs rather than the desktop's: they look and answer the same everywhere.
class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget* parent, const QString& filter) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& filter,
                                    const QString& defaultName) override;
};
