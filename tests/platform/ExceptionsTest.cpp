/*
 * Checks that RuntimeException and the classes derived from it tell what was thrown, from where,
 * and with which number and text. Three helpers each throw a known exception, and a table runs
 * them through the type and stack checks, while the other tests call a helper or
 * RuntimeException::wrap directly. Catching by a reference to a base class shows that the details
 * survive without the catcher knowing the derived class.
 */
#include "platform/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

// Named, out-of-line throwers with external linkage, so the exported symbol names the first
// stack entry.
__attribute__((noinline)) void throwRuntimeFromHelper()
{
    throw RuntimeException(QStringLiteral("runtime"), 7);
}

__attribute__((noinline)) void throwIOFromHelper()
{
    throw IOException(ENOENT, QStringLiteral("/nowhere/file.txt"));
}

__attribute__((noinline)) void throwNilFromHelper()
{
    throw NilObjectException(QStringLiteral("nil"));
}

namespace {

struct ThrowCase {
    void (*thrower)();
    // Serves both as the failure label and as the text looked for in the first stack entry, so it
    // has to match the function's name exactly.
    const char* helperName;
    const char* typeName;
};

const std::vector<ThrowCase> throwCases = {
    {throwRuntimeFromHelper, "throwRuntimeFromHelper", "RuntimeException"},
    {throwIOFromHelper, "throwIOFromHelper", "IOException"},
    {throwNilFromHelper, "throwNilFromHelper", "NilObjectException"},
};

TEST(ExceptionsTest, TypeNameIsTheMostDerivedClass)
{
    for (const ThrowCase& c : throwCases) {
        try {
            c.thrower();
            // Records the miss without leaving the loop, so one helper that does not throw does
            // not hide the others.
            ADD_FAILURE() << c.helperName << " did not throw";
        } catch (const RuntimeException& error) {
            // The static type is RuntimeException for every row, so a name such as "IOException"
            // has to come from the thrown object itself.
            EXPECT_EQ(error.typeName(), QString::fromLatin1(c.typeName)) << c.helperName;
        }
    }
}

TEST(ExceptionsTest, StackStartsWhereTheExceptionWasThrown)
{
    for (const ThrowCase& c : throwCases) {
        try {
            c.thrower();
            ADD_FAILURE() << c.helperName << " did not throw";
        } catch (const RuntimeException& error) {
            const QStringList stack = error.Stack();
            // Leaves the test on an empty stack, because first() below needs at least one entry.
            ASSERT_FALSE(stack.isEmpty()) << c.helperName;
            EXPECT_TRUE(stack.first().contains(QLatin1String(c.helperName)))
                << c.helperName << ": " << qPrintable(stack.join(u'\n'));
        }
    }
}

TEST(ExceptionsTest, IOExceptionCarriesErrnoAndPath)
{
    try {
        throwIOFromHelper();
        FAIL() << "no exception";
    } catch (const RuntimeException& error) {
        EXPECT_EQ(error.ErrorNumber(), ENOENT);
        EXPECT_TRUE(error.Message().contains(QLatin1String("/nowhere/file.txt")))
            << qPrintable(error.Message());
        // The system's text for the number depends on the locale, so it is asked for here and not
        // spelled out.
        EXPECT_TRUE(error.Message().contains(QString::fromLocal8Bit(std::strerror(ENOENT))))
            << qPrintable(error.Message());
        EXPECT_STREQ(error.what(), error.Message().toUtf8().constData());
    }
}

TEST(ExceptionsTest, RuntimeExceptionKeepsNumberAndMessage)
{
    try {
        throwRuntimeFromHelper();
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        // The catch knows only std::exception, so the cast proves that the class can be found
        // again from there. The ASSERT after it keeps a null from being read.
        const auto* runtime = dynamic_cast<const RuntimeException*>(&error);
        ASSERT_NE(runtime, nullptr);
        EXPECT_EQ(runtime->ErrorNumber(), 7);
        EXPECT_EQ(runtime->Message(), QStringLiteral("runtime"));
        EXPECT_STREQ(error.what(), "runtime");
    }
}

struct ForeignCase {
    std::function<RuntimeException()> wrap;
    const char* typeName;
    const char* message;
};

TEST(ExceptionsTest, WrapKeepsTheForeignTypeAndMessage)
{
    const std::vector<ForeignCase> cases = {
        {[] { return RuntimeException::wrap(std::runtime_error("x")); }, "std::runtime_error", "x"},
        {[] { return RuntimeException::wrap(std::out_of_range("index 3")); }, "std::out_of_range",
         "index 3"},
        {[] { return RuntimeException::wrap(std::bad_alloc()); }, "std::bad_alloc",
         "std::bad_alloc"},
    };
    for (const ForeignCase& c : cases) {
        // The foreign exception was a temporary inside the lambda and is gone by now, so the name
        // and text must be held by the wrapped object.
        const RuntimeException wrapped = c.wrap();
        EXPECT_EQ(wrapped.typeName(), QString::fromLatin1(c.typeName));
        EXPECT_EQ(wrapped.Message(), QString::fromLatin1(c.message)) << c.typeName;
        EXPECT_EQ(wrapped.ErrorNumber(), 0) << c.typeName;
    }
}

TEST(ExceptionsTest, CopyKeepsTypeAndMessage)
{
    // The report is made from a caught copy as often as from the original.
    const RuntimeException wrapped = RuntimeException::wrap(std::runtime_error("x"));
    const RuntimeException copy = wrapped;
    EXPECT_EQ(copy.typeName(), QStringLiteral("std::runtime_error"));
    EXPECT_STREQ(copy.what(), "x");
}

} // namespace
