#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Lets test failures show texts and lists of texts as text.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& lines, std::ostream* out);
