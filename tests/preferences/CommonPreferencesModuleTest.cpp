/*
 * Feeds small files to the preferences dictionary and checks what its getters answer. The
 * dictionary is shared by the whole process, so load() empties it, writes the given bytes to a new
 * temporary file and reads that file in, and the fixture empties it again after a test. Loading
 * without emptying first adds to the entries already there. One table covers the syntax of a line,
 * another how a text turns into a boolean, a double and an integer; the other tests cover missing,
 * unreadable, odd and oversized files.
 */
#include "preferences/CommonPreferencesModule.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Prefs = CommonPreferencesModule;

namespace {

class CommonPreferencesModuleTest : public testing::Test {
protected:
    void TearDown() override { Prefs::release(); }

    // Writes the bytes to a fresh file and reads it into a fresh dictionary.
    void load(const QByteArray& bytes)
    {
        // Without this, entries of the previous case would still answer, since loading a file does
        // not clear the dictionary.
        Prefs::release();
        // The counter gives a new name per call (prefs1, prefs2, ...), so a test may load several
        // times without reusing a file.
        const QString path = folder_.filePath(QStringLiteral("prefs%1").arg(++files_));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        Prefs::loadFile(path);
    }

    QTemporaryDir folder_;
    int files_ = 0;
};

struct LineCase {
    const char* name;
    QByteArray content;
    const char* key;
    bool present; // the key holds an entry, maybe empty
    const char* value;
};

} // namespace

TEST_F(CommonPreferencesModuleTest, LineSyntax)
{
    // The separator is blank, equals, blank, and the first one in a line ends the key: "TITLE = a
    // = b" gives the value "a = b". "WAIT =" at a line's end lacks the second blank and makes no
    // entry, while "WAIT = " makes an empty one.
    const std::vector<LineCase> cases = {
        {"plain line", "WAIT = 5\n", "WAIT", true, "5"},
        {"empty line before", "\nWAIT = 5\n", "WAIT", true, "5"},
        {"comment", "#WAIT = 5\n", "#WAIT", false, ""},
        {"blank before the hash is no comment", " #WAIT = 5\n", "#WAIT", true, "5"},
        {"blanks around key and value", "   WAIT   =    5  \t\n", "WAIT", true, "5"},
        {"equals without blanks", "WAIT=5\n", "WAIT", false, ""},
        {"blank only before equals", "WAIT =5\n", "WAIT", false, ""},
        {"line ending in equals", "WAIT =\n", "WAIT", false, ""},
        {"empty value", "WAIT = \n", "WAIT", true, ""},
        {"value holding the separator", "TITLE = a = b\n", "TITLE", true, "a = b"},
        {"blank inside the key", "MY KEY = v\n", "MY KEY", true, "v"},
        {"later of two equal keys wins", "WAIT = 1\nWAIT = 2\n", "WAIT", true, "2"},
        {"keys ignore ASCII case", "wait = 3\n", "WAIT", true, "3"},
        {"CR line ends", "A = 1\rWAIT = 7\rB = 2", "WAIT", true, "7"},
        {"CR LF line ends", "A = 1\r\nWAIT = 7\r\nB = 2\r\n", "WAIT", true, "7"},
        {"LF line ends", "A = 1\nWAIT = 7\nB = 2\n", "WAIT", true, "7"},
        {"no final line end", "WAIT = 7", "WAIT", true, "7"},
        {"UTF-8 value", "NAME = caf\xc3\xa9\n", "NAME", true, "caf\xc3\xa9"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.content);
        const QString key = QString::fromUtf8(c.key);
        // An entry with an empty value counts as not defined, so "WAIT = " expects false here
        // although the key is present.
        EXPECT_EQ(Prefs::isValueOfVariableDefined(key), c.present && *c.value);
        EXPECT_EQ(Prefs::getStringOfVariable(key), QString::fromUtf8(c.value));
    }
}

TEST_F(CommonPreferencesModuleTest, GettersByStateOfTheKey)
{
    struct Case {
        const char* key;
        bool defined;
        const char* text;
        bool boolean;
        double number;
        qint32 integer;
    };
    load("EMPTY = \nTRUE = True\nLOWER = true\nFALSE = False\nONE = 1\n"
         "FRACTION = 2.5\nNEGATIVE = -2.5\nTRAILING = 12abc\nWORD = abc\n");
    // Only the word true, in either case shown, reads as a true boolean; "1" does not. Integers
    // round halves away from zero, 2.5 to 3 and -2.5 to -3. A number is taken from the start of
    // the text, so "12abc" gives 12 and "abc" gives 0.
    const Case cases[] = {
        {"ABSENT", false, "", false, 0, 0},         {"EMPTY", false, "", false, 0, 0},
        {"TRUE", true, "True", true, 0, 0},         {"LOWER", true, "true", true, 0, 0},
        {"FALSE", true, "False", false, 0, 0},      {"ONE", true, "1", false, 1, 1},
        {"FRACTION", true, "2.5", false, 2.5, 3},   {"NEGATIVE", true, "-2.5", false, -2.5, -3},
        {"TRAILING", true, "12abc", false, 12, 12}, {"WORD", true, "abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QLatin1String(c.key);
        EXPECT_EQ(Prefs::isValueOfVariableDefined(key), c.defined);
        EXPECT_EQ(Prefs::getStringOfVariable(key), QLatin1String(c.text));
        EXPECT_EQ(Prefs::getBooleanOfVariable(key), c.boolean);
        EXPECT_DOUBLE_EQ(Prefs::getDoubleOfVariable(key), c.number);
        EXPECT_EQ(Prefs::getIntegerOfVariable(key), c.integer);
    }
}

TEST_F(CommonPreferencesModuleTest, NothingReadAnswersAsAbsent)
{
    // Neither no path at all nor the path of a missing file throws; both leave the dictionary
    // without entries.
    Prefs::loadFile(std::nullopt);
    Prefs::loadFile(folder_.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(Prefs::isValueOfVariableDefined(QStringLiteral("WAIT")));
    EXPECT_EQ(Prefs::getStringOfVariable(QStringLiteral("WAIT")), QString());
    EXPECT_EQ(Prefs::getIntegerOfVariable(QStringLiteral("WAIT")), 0);
}

TEST_F(CommonPreferencesModuleTest, SecondFileAddsToTheFirst)
{
    load("A = 1\nB = 2\n");
    const QString second = folder_.filePath(QStringLiteral("second"));
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("B = 3\n");
    file.close();
    // Called directly, because load() would first drop the entries of the first file. A must
    // survive and B must take the later value.
    Prefs::loadFile(second);
    EXPECT_EQ(Prefs::getStringOfVariable(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(Prefs::getStringOfVariable(QStringLiteral("B")), QStringLiteral("3"));
}

TEST_F(CommonPreferencesModuleTest, UnreadableFileThrowsAndKeepsWhatWasRead)
{
    load("A = 1\n");
    // A folder in the file's place opens but cannot be read.
    const QString folder = folder_.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        Prefs::loadFile(folder);
        FAIL() << "no exception";
    } catch (const IOException& error) {
        EXPECT_EQ(error.ErrorNumber(), EISDIR);
    }
    // The failed load must not have cleared or replaced the entry read before it.
    EXPECT_EQ(Prefs::getStringOfVariable(QStringLiteral("A")), QStringLiteral("1"));
}

TEST_F(CommonPreferencesModuleTest, AnyContentLoadsWithoutHarm)
{
    QByteArray binary;
    for (int i = 0; i < 70000; ++i) {
        // 37 is odd, so the products run through all 256 byte values before repeating; line ends,
        // zero bytes and invalid UTF-8 all occur.
        binary.append(char(i * 37 % 256));
    }
    QByteArray manyKeys;
    for (int i = 0; i < 5000; ++i) {
        manyKeys += "KEY" + QByteArray::number(i) + " = " + QByteArray::number(i) + "\n";
    }
    // As large as a file may be.
    const QByteArray hugeLine = "HUGE = " + QByteArray(1024 * 1024 - 7, 'x');
    for (const QByteArray& content : {binary, manyKeys, hugeLine, QByteArray(200000, '\r')}) {
        load(content);
        EXPECT_FALSE(Prefs::isValueOfVariableDefined(QStringLiteral("WAITRECORD")));
    }
    // The loop emptied the dictionary before each content, so the two checked for their values are
    // loaded again.
    load(manyKeys);
    EXPECT_EQ(Prefs::getIntegerOfVariable(QStringLiteral("KEY4999")), 4999);
    load(hugeLine);
    // The seven bytes of "HUGE = " and the value make exactly 1 MiB, the largest size that is
    // still read.
    EXPECT_EQ(Prefs::getStringOfVariable(QStringLiteral("HUGE")).size(), 1024 * 1024 - 7);
}

TEST_F(CommonPreferencesModuleTest, AFileLargerThanAnyPreferencesFileIsNotRead)
{
    try {
        // The first line has 15 bytes, so the file is 15 bytes over 1 MiB. The exception passes
        // through load() to the handler below.
        load("WAITRECORD = 5\n" + QByteArray(1024 * 1024, '\n'));
        ADD_FAILURE() << "no exception";
    } catch (const IOException& error) {
        EXPECT_EQ(error.ErrorNumber(), EFBIG);
    }
    // The entry stands at the very start of the file, yet must not be found: an oversized file is
    // refused whole, not read up to the limit.
    EXPECT_FALSE(Prefs::isValueOfVariableDefined(QStringLiteral("WAITRECORD")));
    EXPECT_EQ(Prefs::getIntegerOfVariable(QStringLiteral("WAITRECORD")), 0);
}

TEST(CommonPreferencesModuleText, BooleanText)
{
    EXPECT_EQ(Prefs::getStringFromBoolean(true), QStringLiteral("True"));
    EXPECT_EQ(Prefs::getStringFromBoolean(false), QStringLiteral("False"));
}
