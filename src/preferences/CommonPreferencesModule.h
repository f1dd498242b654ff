#pragma once

#include <QString>
#include <optional>

// Reads a text file of "KEY = value" lines into a dictionary and answers typed questions about
// it. Keys compare ASCII case-insensitively.
namespace CommonPreferencesModule {

// Adds the file's entries to the dictionary; none, a missing file or a character device reads
// nothing. A file that cannot be opened or read throws IOException, and so does one too large
// to be a preferences file (EFBIG).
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
