/*
 * Keeps the document types in one list for the whole process, searched by exact name.
 */
#include "DocumentTypes.h"

#include <vector>

namespace DocumentTypes {

namespace {

std::vector<DocumentType>& registry()
{
    // Made on first use, so it is ready however early a type is registered.
    static std::vector<DocumentType> types;
    return types;
}

} // namespace

void registerType(const DocumentType& type)
{
    auto& types = registry();
    // Registering a name again replaces the earlier type, which keeps names unique.
    std::erase_if(types, [&](const DocumentType& known) { return known.name == type.name; });
    types.push_back(type);
}

std::optional<DocumentType> find(const QString& name)
{
    for (const DocumentType& type : registry()) {
        if (type.name == name) {
            return type;
        }
    }
    return std::nullopt;
}

QString nameFilter(const QString& name)
{
    const auto type = find(name);
    return type ? QStringLiteral("%1 (*%2)").arg(type->name, type->extension) : QString();
}

} // namespace DocumentTypes
