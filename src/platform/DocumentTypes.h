#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A kind of document the program reads and writes, as the open and save dialogs offer it.
struct DocumentType {
    QString name;
    QString extension; // with its leading full stop
    QString macType;
    QString macCreator;
};

// The in-process registry of document types that the dialogs' filters are made from.
namespace DocumentTypes {

void registerType(const DocumentType& type);
std::optional<DocumentType> find(const QString& name);
// "Mimorix Document (*.mimxd)" for a dialog's name filter; empty for an unknown type.
QString nameFilter(const QString& name);

} // namespace DocumentTypes
