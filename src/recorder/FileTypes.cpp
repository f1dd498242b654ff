#include "FileTypes.h"

#include <memory>

namespace FileTypes {

namespace {

std::unique_ptr<DocumentType> mimorixDocument;

} // namespace

void Initialize()
{
    mimorixDocument = std::make_unique<DocumentType>();
    mimorixDocument->name = QStringLiteral("Mimorix Document");
    mimorixDocument->extension = QStringLiteral(".mimxd");
    mimorixDocument->macType = QStringLiteral("MIMX");
    mimorixDocument->macCreator = QStringLiteral("MIMX");
    DocumentTypes::registerType(*mimorixDocument);
}

const DocumentType* MimorixDocument()
{
    return mimorixDocument.get();
}

void release()
{
    mimorixDocument.reset();
}

} // namespace FileTypes
