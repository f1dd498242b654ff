/*
 * Checks how TextRules reads numbers from text, fits results into 32 bits and compares or folds
 * text by ASCII case. The table tests hold inputs beside the expected result, and a loop sends
 * each row through one function, so a new rule is covered by adding a row. Their expectations are
 * non-fatal: one wrong row is reported and the rows after it still run. The tests share the
 * constants for the 32-bit limits and infinity but no changing state, apart from the process
 * locale, which one test switches and puts back.
 */
#include "platform/TextRules.h"

#include <QString>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr qint32 int32Max = std::numeric_limits<qint32>::max();
constexpr qint32 int32Min = std::numeric_limits<qint32>::min();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct NumberCase {
    QString text;
    double expected;
};

TEST(TextRulesTest, ToNumberReadsTheLongestDecimalPrefix)
{
    // The rows go from whole numbers to signs, bare points, exponents and then text that yields
    // nothing. Text with no readable number gives 0, not an error, and an exponent too large for a
    // double gives infinity with the sign kept. "1e-x" shows the way back: the "e-" is given up
    // for lack of digits and the 1 before it stands.
    const std::vector<NumberCase> cases = {
        {QStringLiteral("42"), 42},
        {QStringLiteral("  42"), 42},
        {QStringLiteral("\t 7"), 7},
        {QStringLiteral("-12"), -12},
        {QStringLiteral("+12"), 12},
        {QStringLiteral("3.25"), 3.25},
        {QStringLiteral(".5"), 0.5},
        {QStringLiteral("-.5"), -0.5},
        {QStringLiteral("5."), 5},
        {QStringLiteral("1e3"), 1000},
        {QStringLiteral("1E3"), 1000},
        {QStringLiteral("2.5e-1"), 0.25},
        {QStringLiteral("1e+2"), 100},
        {QStringLiteral("1.e2"), 100},
        // An exponent without digits is not part of the number.
        {QStringLiteral("1e"), 1},
        {QStringLiteral("1e+"), 1},
        {QStringLiteral("1e-x"), 1},
        {QStringLiteral("12abc"), 12},
        {QStringLiteral("12 34"), 12},
        // A comma is not a decimal point, whatever the user's locale says.
        {QStringLiteral("1,5"), 1},
        // Nothing else strtod would take: no hex, no inf, no nan.
        {QStringLiteral("0x1A"), 0},
        {QStringLiteral("0x"), 0},
        {QStringLiteral("inf"), 0},
        {QStringLiteral("-infinity"), 0},
        {QStringLiteral("nan"), 0},
        {QStringLiteral("NAN(1)"), 0},
        {QString(), 0},
        {QStringLiteral("   "), 0},
        {QStringLiteral("-"), 0},
        {QStringLiteral("+"), 0},
        {QStringLiteral("."), 0},
        {QStringLiteral("-.e5"), 0},
        {QStringLiteral(".e5"), 0},
        {QStringLiteral("e5"), 0},
        {QStringLiteral("- 5"), 0},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("1e999"), infinity},
        {QStringLiteral("-1e999"), -infinity},
    };
    for (const NumberCase& c : cases) {
        // Compares doubles exactly, with no tolerance. The fractions used, such as 3.25 and 0.25,
        // have exact binary forms, so a correct reading has no rounding error to excuse. Zero and
        // minus zero compare equal, so the sign of a zero goes unchecked.
        EXPECT_EQ(TextRules::toNumber(c.text), c.expected) << qPrintable(c.text);
    }
}

TEST(TextRulesTest, ToNumberIgnoresTheProcessLocale)
{
    // A decimal comma locale must not change how documents are read.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    // The second locale is tried when the first is refused. A refused setlocale changes nothing,
    // so the skip has no locale to put back.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no decimal comma locale installed";
    }
    // Both readings are stored and the locale is restored before anything is asserted, so a
    // failure cannot leave later tests with a decimal comma. A reader that followed the locale
    // would stop at the point in "0.5" and give 0, and would take "1,5" as 1.5.
    const double half = TextRules::toNumber(u"0.5");
    const double comma = TextRules::toNumber(u"1,5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(half, 0.5);
    EXPECT_EQ(comma, 1);
}

struct IntegerCase {
    double value;
    qint32 expected;
};

TEST(TextRulesTest, ToInt32RoundsHalvesAwayFromZeroAndSaturates)
{
    // The rows close to the limits fix the order of rounding and saturating. 2147483646.4 rounds
    // down and stays one below the maximum, while 2147483646.5 rounds up to 2147483647, the
    // maximum itself. -2147483648.6 would round to -2147483649, which does not fit, so it becomes
    // the minimum. NaN has no nearest integer and gives 0 under either sign.
    const std::vector<IntegerCase> cases = {
        {0, 0},
        {0.4, 0},
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {2.5, 3},
        {-2.5, -3},
        {-1.4, -1},
        {2147483646.4, 2147483646},
        {2147483646.5, int32Max},
        {2147483647.0, int32Max},
        {2147483648.0, int32Max},
        {1e300, int32Max},
        {infinity, int32Max},
        {-2147483648.0, int32Min},
        {-2147483648.6, int32Min},
        {-1e300, int32Min},
        {-infinity, int32Min},
        {std::nan(""), 0},
        {-std::nan(""), 0},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(TextRules::toInt32(c.value), c.expected) << c.value;
    }
}

struct TextIntegerCase {
    QString text;
    qint32 expected;
};

TEST(TextRulesTest, TextToInt32ReadsThenRounds)
{
    // Both steps show in "  12.5abc": the prefix reads as 12.5, and the half then rounds away from
    // zero to 13. "1e999" passes through infinity and ends at the maximum. The long digit runs
    // guard against a wider integer wrapping on the way: -9999999999999999999 does not fit in 64
    // signed bits either, and must still give the minimum.
    const std::vector<TextIntegerCase> cases = {
        {QStringLiteral("  12.5abc"), 13},
        {QStringLiteral("-2.5"), -3},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("nan"), 0},
        {QStringLiteral("1e10"), int32Max},
        {QStringLiteral("-1e10"), int32Min},
        {QStringLiteral("1e999"), int32Max},
        {QStringLiteral("-1e999"), int32Min},
        {QStringLiteral("2147483647"), int32Max},
        {QStringLiteral("-2147483648"), int32Min},
        // Plain integers, the documents' own, read the same as any other number.
        {QStringLiteral("+5"), 5},
        {QStringLiteral("-0"), 0},
        {QStringLiteral("007"), 7},
        {QStringLiteral("2147483648"), int32Max},
        {QStringLiteral("-2147483649"), int32Min},
        {QStringLiteral("999999999999999999"), int32Max},
        {QStringLiteral("-9999999999999999999"), int32Min},
        {QStringLiteral("12 "), 12},
        {QStringLiteral("1-2"), 1},
        {QStringLiteral("--1"), 0},
        {QStringLiteral("-"), 0},
        {QString(), 0},
    };
    for (const TextIntegerCase& c : cases) {
        EXPECT_EQ(TextRules::textToInt32(c.text), c.expected) << qPrintable(c.text);
    }
}

struct ProductCase {
    qint32 a;
    qint32 b;
    qint32 expected;
};

TEST(TextRulesTest, Product32SaturatesInsteadOfOverflowing)
{
    // 2147483 * 1000 is 2147483000 and still fits, while 2147484 * 1000 is 2147484000 and is held
    // at the maximum. The minimum times -1 would be 2147483648, one more than the maximum, so it
    // saturates though no factor is large but the first.
    const std::vector<ProductCase> cases = {
        {3, 1000, 3000},
        {-3, 1000, -3000},
        {2147483, 1000, 2147483000},
        {2147484, 1000, int32Max},
        {3000000, 1000, int32Max},
        {-3000000, 1000, int32Min},
        {-3000000, -1000, int32Max},
        {int32Min, -1, int32Max},
        {int32Min, 1, int32Min},
        {int32Max, int32Max, int32Max},
        {0, int32Min, 0},
    };
    for (const ProductCase& c : cases) {
        EXPECT_EQ(TextRules::product32(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
}

struct CompareCase {
    QString a;
    QString b;
    bool equal;
};

TEST(TextRulesTest, EqualsIgnoreCaseFoldsAsciiOnly)
{
    // Texts of different length are unequal in either order, so a comparison that stops at the end
    // of the shorter one fails here. In "ÉTÉ" against "Été" the T folds but the last É does not,
    // which makes the pair differ. '[' and '{' test the far end of the alphabet as '@' and '`'
    // test the near end.
    const std::vector<CompareCase> cases = {
        {QStringLiteral("DOWN"), QStringLiteral("down"), true},
        {QStringLiteral("True"), QStringLiteral("tRUE"), true},
        {QString(), QString(), true},
        {QStringLiteral("Down"), QStringLiteral("Downs"), false},
        {QStringLiteral("Downs"), QStringLiteral("Down"), false},
        {QStringLiteral("Down"), QString(), false},
        {QStringLiteral("É"), QStringLiteral("é"), false},
        {QStringLiteral("é"), QStringLiteral("é"), true},
        {QStringLiteral("ÉTÉ"), QStringLiteral("Été"), false},
        // '@' and '`' sit next to the letters: a sloppy fold would match them with 'A'/'a'.
        {QStringLiteral("@"), QStringLiteral("`"), false},
        {QStringLiteral("["), QStringLiteral("{"), false},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(TextRules::equalsIgnoreCase(c.a, c.b), c.equal)
            << qPrintable(c.a) << " vs " << qPrintable(c.b);
    }
}

struct ContainsCase {
    QString text;
    QString part;
    bool contained;
};

TEST(TextRulesTest, ContainsIgnoreCaseFoldsAsciiOnly)
{
    // An empty part is found in any text, an empty one included, while a part longer than the text
    // is not found. "bd" matches "abc" at the b and fails at the c, so a partial match at the end
    // must not count.
    const std::vector<ContainsCase> cases = {
        {QStringLiteral("Version 1.2 available"), QStringLiteral("VERSION"), true},
        {QStringLiteral("Version 1.2 available"), QStringLiteral("AVAILABLE"), true},
        {QStringLiteral("Version 1.2 available"), QStringLiteral("n 1.2 A"), true},
        {QStringLiteral("abc"), QStringLiteral("abcd"), false},
        {QStringLiteral("abc"), QStringLiteral("abc"), true},
        {QStringLiteral("abc"), QStringLiteral("bd"), false},
        {QStringLiteral("abc"), QString(), true},
        {QString(), QString(), true},
        {QString(), QStringLiteral("a"), false},
        {QStringLiteral("CAFÉ"), QStringLiteral("café"), false},
        {QStringLiteral("CAFÉ"), QStringLiteral("caf"), true},
    };
    for (const ContainsCase& c : cases) {
        EXPECT_EQ(TextRules::containsIgnoreCase(c.text, c.part), c.contained)
            << qPrintable(c.text) << " / " << qPrintable(c.part);
    }
}

TEST(TextRulesTest, FoldAsciiCaseLowersAsciiCapitalsOnly)
{
    EXPECT_EQ(TextRules::foldAsciiCase(u"RecordKey_Z"), QStringLiteral("recordkey_z"));
    // The T between the accented capitals changes and they do not: folding goes character by
    // character and does not give up at the first one outside ASCII.
    EXPECT_EQ(TextRules::foldAsciiCase(u"ÉTÉ"), QStringLiteral("ÉtÉ"));
    // These four characters lie directly before 'A', after 'Z', before 'a' and after 'z', so a
    // range that is off by one at either end changes one of them.
    EXPECT_EQ(TextRules::foldAsciiCase(u"@[`{"), QStringLiteral("@[`{"));
    EXPECT_EQ(TextRules::foldAsciiCase(u""), QString());
}

} // namespace
