#include "platform/Events.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

// Work posted while no application object exists yet cannot ask for a turn of the event loop:
// the next piece posted once the object is there asks for both.
TEST(EventsBeforeApplicationTest, WorkPostedBeforeTheApplicationFollowsOnceItIsThere)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QObject context;
    QStringList log;
    Events::post(&context, [&] { log << QStringLiteral("before"); });

    int argc = 1;
    char name[] = "EventsBeforeApplicationTest";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    Events::post(&context, [&] { log << QStringLiteral("after"); });
    EXPECT_TRUE(waitUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}
