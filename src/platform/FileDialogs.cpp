/*
 * Runs modal file dialogs behind a replaceable instance: callers go through instance(), and
 * install() swaps what it returns. Both Qt dialogs are built on the stack, set up by prepare() and
 * run by chosenFile(), which blocks in a nested event loop until the user answers.
 */
#include "FileDialogs.h"

#include "Replaceable.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

Replaceable<FileDialogs, QtFileDialogs> theDialogs;

std::optional<QString> chosenFile(QFileDialog& dialog)
{
    // An accepted dialog with nothing selected counts as cancelled, so first() never meets an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

void prepare(QFileDialog& dialog, const QString& filter)
{
    // Qt wants this option set before the dialog's other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(filter);
}

} // namespace

FileDialogs& FileDialogs::instance()
{
    return theDialogs.get();
}

void FileDialogs::install(std::unique_ptr<FileDialogs> dialogs)
{
    theDialogs.install(std::move(dialogs));
}

std::optional<QString> QtFileDialogs::openFile(QWidget* parent, const QString& filter)
{
    QFileDialog dialog(parent);
    prepare(dialog, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

std::optional<QString> QtFileDialogs::saveFile(QWidget* parent, const QString& filter,
                                               const QString& defaultName)
{
    QFileDialog dialog(parent);
    prepare(dialog, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the one proposed, as the filter shows it.
    dialog.setDefaultSuffix(QFileInfo(defaultName).suffix());
    dialog.selectFile(defaultName);
    return chosenFile(dialog);
}
