/*
 * Reads numbers from text and compares texts with only ASCII letters folded, so the results do not
 * change with the user's locale. textToInt32 tries a quick all-integer reading first and otherwise
 * goes through toNumber, which finds the decimal prefix, and toInt32, which rounds it. Both routes
 * saturate at the 32-bit limits, so they agree wherever both apply. The one thing kept between
 * calls is a C locale object.
 */
#include "TextRules.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>

namespace TextRules {

namespace {

// ASCII digits only: QChar's own test also accepts digits of other scripts, which strtod_l could
// not read.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the run of digits starting at position.
qsizetype digitsAt(QStringView text, qsizetype position)
{
    qsizetype end = position;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - position;
}

double parseCLocale(const std::string& number)
{
    // Made on the first call and kept for the run. Plain strtod follows the process locale and
    // would stop at the point where that locale writes a decimal comma.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    return strtod_l(number.c_str(), nullptr, cLocale);
}

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Walks the length of a alone, so b must be at least as long; both callers see to that.
bool sameIgnoringCase(QStringView a, QStringView b)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode())) {
            return false;
        }
    }
    return true;
}

// A sign and at most 18 digits and nothing else, as documents hold their numbers, read without
// going through a double: the same value the general rule gives, many times faster.
std::optional<qint32> plainInteger(QStringView text)
{
    // Eighteen nines are still below the 64-bit limit, so value cannot overflow before it is
    // clamped.
    constexpr qsizetype maxDigits = 18;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    const qsizetype start = (negative || (!text.isEmpty() && text[0] == u'+')) ? 1 : 0;
    // Empty text and a lone sign go to the general rule too, which makes them 0.
    if (text.size() == start || text.size() - start > maxDigits) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i].unicode() - u'0');
    }
    value = std::clamp<qint64>(negative ? -value : value, std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::max());
    return qint32(value);
}

} // namespace

double toNumber(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t')) {
        ++start;
    }
    qsizetype end = start;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-')) {
        ++end;
    }
    const qsizetype whole = digitsAt(text, end);
    end += whole;
    qsizetype fraction = 0;
    if (end < text.size() && text[end] == u'.') {
        fraction = digitsAt(text, end + 1);
        // A point needs a digit on one side: "5." and ".5" are numbers, "-." is not.
        if (whole + fraction > 0) {
            end += 1 + fraction;
        }
    }
    if (whole + fraction == 0) {
        return 0;
    }
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-')) {
            ++exponent;
        }
        const qsizetype digits = digitsAt(text, exponent);
        // An exponent without digits is left out, so "2e+" reads as 2.
        if (digits > 0) {
            end = exponent + digits;
        }
    }
    // The slice holds nothing but ASCII by now, so Latin-1 loses nothing: " 12.5e1kg" passes on
    // "12.5e1" and gives 125.
    return parseCLocale(text.sliced(start, end - start).toLatin1().toStdString());
}

qint32 toInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::round(value);
    // Compared before the cast, because casting a double that is out of range is undefined. An
    // infinity, as from "1e999", is caught here as well.
    if (rounded <= double(std::numeric_limits<qint32>::min())) {
        return std::numeric_limits<qint32>::min();
    }
    if (rounded >= double(std::numeric_limits<qint32>::max())) {
        return std::numeric_limits<qint32>::max();
    }
    return static_cast<qint32>(rounded);
}

qint32 textToInt32(QStringView text)
{
    if (const auto integer = plainInteger(text)) {
        return *integer;
    }
    return toInt32(toNumber(text));
}

qint32 product32(qint32 a, qint32 b)
{
    const qint64 product = qint64(a) * qint64(b);
    if (product < std::numeric_limits<qint32>::min()) {
        return std::numeric_limits<qint32>::min();
    }
    if (product > std::numeric_limits<qint32>::max()) {
        return std::numeric_limits<qint32>::max();
    }
    return static_cast<qint32>(product);
}

qint32 millisecondsOf(QStringView secondsText)
{
    // The text is rounded to whole seconds before it is multiplied: "2.5" becomes 3 and then 3000,
    // not 2500.
    return product32(textToInt32(secondsText), 1000);
}

bool equalsIgnoreCase(QStringView a, QStringView b)
{
    return a.size() == b.size() && sameIgnoringCase(a, b);
}

bool containsIgnoreCase(QStringView text, QStringView part)
{
    // An empty part is found in any text, even an empty one; a part longer than the text never
    // enters the loop.
    for (qsizetype i = 0; i + part.size() <= text.size(); ++i) {
        if (sameIgnoringCase(text.sliced(i, part.size()), part)) {
            return true;
        }
    }
    return false;
}

QString foldAsciiCase(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        folded[i] = QChar(asciiLower(text[i].unicode()));
    }
    return folded;
}

} // namespace TextRules
