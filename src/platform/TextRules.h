#pragma once

#include <QString>
#include <QStringView>

// How the program turns text into numbers and compares texts. Record documents and the
// preferences file depend on these rules staying put.
namespace TextRules {

// Skips leading blanks and reads the longest decimal prefix (sign, digits, fraction, exponent)
// in the C locale. Text without such a prefix is 0.
double toNumber(QStringView text);

// Rounds to nearest, halves away from zero, saturating at the 32-bit limits; NaN is 0.
qint32 toInt32(double value);

// toInt32(toNumber(text)).
qint32 textToInt32(QStringView text);

// The product, saturated at the 32-bit limits instead of overflowing.
qint32 product32(qint32 a, qint32 b);

// A setting in whole seconds as milliseconds: the text's 32-bit integer times 1000, saturated.
qint32 millisecondsOf(QStringView secondsText);

// ASCII case-insensitive comparison; other characters must match exactly.
bool equalsIgnoreCase(QStringView a, QStringView b);
bool containsIgnoreCase(QStringView text, QStringView part);
// The text with ASCII capitals made small, for keys that compare without case.
QString foldAsciiCase(QStringView text);

} // namespace TextRules
