#pragma once

#include <QString>
#include <optional>

// Reads a text file of "KEY = value" lines into a dictionary and answers typed questions about
// it. Keys compare ASCII case-insensitively.
namespace CommonPreferencesModule {

// Adds the file's entries to the dictionary; none or a missing file reads nothing. A file that
// cannot be opened or read throws IOException.
void loadFile(const std::optional<QString>& file);

bool isValueOfVariableDefined(const QString& key);
QString getStringOfVariable(const QString& key);
bool getBooleanOfVariable(const QString& key);
double getDoubleOfVariable(const QString& key);
qint32 getIntegerOfVariable(const QString& key);
QString getStringFromBoolean(bool value);

// Drops the dictionary at exit.
void release();

} // namespace CommonPreferencesModule
