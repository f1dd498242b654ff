#include "FileTypes.h"

#include <optional>

namespace FileTypes {

namespace {

std::optional<DocumentType> mimorixDocument;

} // namespace

void Initialize()
{
    mimorixDocument.emplace();
    mimorixDocument->name = QStringLiteral("Mimorix Document");
    mimorixDocument->extension = QStringLiteral(".mimxd");
    mimorixDocument->macType = QStringLiteral("MIMX");
    mimorixDocument->macCreator = QStringLiteral("MIMX");
    DocumentTypes::registerType(*mimorixDocument);
}

const DocumentType* MimorixDocument()
{
    return mimorixDocument ? &*mimorixDocument : nullptr;
}

void release()
{
    mimorixDocument.reset();
}

} // namespace FileTypes
