/*
 * Tests name lookup with the system's resolver and with a HeldResolver whose answer the test
 * controls. The callback appends each answer to a list, so the length of the list shows how often
 * it was called, and an answer without an address is told from no answer at all.
 */
#include "platform/HostLookup.h"

#include "support/HeldResolver.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

using Answers = QList<std::optional<QHostAddress>>;

} // namespace

TEST(HostLookupTest, SystemResolverGivesAnAddressOfTheName)
{
    EXPECT_EQ(HostLookup::systemResolver("127.0.0.1"), QHostAddress(QHostAddress::LocalHost));
    const auto localhost = HostLookup::systemResolver("localhost");
    ASSERT_TRUE(localhost.has_value());
    // The name may resolve to the IPv4 or the IPv6 loopback address, so neither is expected in
    // particular.
    EXPECT_TRUE(localhost->isLoopback()) << localhost->toString().toStdString();
}

TEST(HostLookupTest, AnswersOnceThroughTheEventLoop)
{
    struct Case {
        const char* name;
        std::optional<QHostAddress> answer;
    };
    const Case cases[] = {
        {"an address", QHostAddress(QStringLiteral("192.0.2.7"))},
        {"none", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldResolver resolver(c.answer);
        // Released before the lookup starts, so the resolver holds nothing back, and still the
        // list must be empty when the constructor returns.
        resolver.release();
        Answers answers;
        HostLookup lookup("site.test", [&](const auto& address) { answers << address; });
        EXPECT_TRUE(answers.isEmpty()) << "answered inside the constructor";
        ASSERT_TRUE(resolver.finish());
        EXPECT_EQ(answers, Answers{c.answer});
        EXPECT_EQ(resolver.asked(), QByteArrayList{"site.test"});
    }
}

// A resolver that never answers is left behind: deleting the lookup neither waits for it nor,
// when it answers after all, hears of it.
TEST(HostLookupTest, LookupDeletedBeforeTheAnswerIsNeitherWaitedForNorAnswered)
{
    HeldResolver resolver(QHostAddress(QHostAddress::LocalHost));
    Answers answers;
    auto* lookup = new HostLookup("site.test", [&](const auto& address) { answers << address; });
    // Deleting only once the resolver has been asked makes sure that a request is under way.
    ASSERT_TRUE(waitUntil([&] { return !resolver.asked().isEmpty(); }));
    delete lookup;
    // The answer comes after the lookup has gone. The list outlives both, so a stray call would
    // show in it.
    ASSERT_TRUE(resolver.finish());
    EXPECT_TRUE(answers.isEmpty());
}
