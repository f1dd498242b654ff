/*
 * GoogleTest finds these overloads by argument type; a list gets one indented line per entry.
 */
#include "QtPrinters.h"

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& lines, std::ostream* out)
{
    *out << "{\n";
    for (const QString& line : lines) {
        *out << "  " << line.toStdString() << '\n';
    }
    *out << '}';
}
