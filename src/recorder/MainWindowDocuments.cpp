/*
 * Connects the Load and Save buttons to the file dialogs and to RecordDocument, which reads into
 * and writes from record_. Both dialogs are filtered by the registered document type.
 */
#include "FileTypes.h"
#include "MainWindow.h"
#include "RecordDocument.h"
#include "platform/DocumentTypes.h"
#include "platform/Exceptions.h"
#include "platform/FileDialogs.h"
#include "platform/Files.h"

namespace {

const DocumentType& mimorixDocument()
{
    const DocumentType* type = FileTypes::MimorixDocument();
    // Turns a missing type into an exception, so the callers can use a reference without checking.
    if (!type) {
        throw NilObjectException(QStringLiteral("FileTypes::MimorixDocument"));
    }
    return *type;
}

} // namespace

void MainWindow::LoadCanvas_MouseUp(Canvas*, int, int)
{
    // A dialog that yields no file needs no test here, since loadFile() ignores an empty optional.
    loadFile(
        FileDialogs::instance().openFile(this, DocumentTypes::nameFilter(mimorixDocument().name)));
}

void MainWindow::SaveCanvas_MouseUp(Canvas*, int, int)
{
    const DocumentType& type = mimorixDocument();
    // With the English text the suggested name is Record.mimxd.
    const auto file = FileDialogs::instance().saveFile(this, DocumentTypes::nameFilter(type.name),
                                                       RecordFileNameMessage() + type.extension);
    if (file) {
        RecordDocument::save(*file, record_, type);
    }
}

void MainWindow::loadFile(const std::optional<QString>& file)
{
    if (file && Files::exists(*file)) {
        RecordDocument::load(*file, record_);
    }
}
