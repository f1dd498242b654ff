/*
 * Keeps the document type in an optional, so callers get a null pointer rather than a half-filled
 * type outside its lifetime.
 */
#include "FileTypes.h"

#include <optional>

namespace FileTypes {

namespace {

std::optional<DocumentType> mimorixDocument_;

} // namespace

void Initialize()
{
    mimorixDocument_.emplace();
    mimorixDocument_->name = QStringLiteral("Mimorix Document");
    mimorixDocument_->extension = QStringLiteral(".mimxd");
    mimorixDocument_->macType = QStringLiteral("MIMX");
    mimorixDocument_->macCreator = QStringLiteral("MIMX");
    DocumentTypes::registerType(*mimorixDocument_);
}

const DocumentType* MimorixDocument()
{
    // The pointer aims into the optional: release() ends its validity.
    return mimorixDocument_ ? &*mimorixDocument_ : nullptr;
}

void release()
{
    mimorixDocument_.reset();
}

} // namespace FileTypes
