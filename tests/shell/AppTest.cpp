#include "support/RecordingDesktop.h"
#include "platform/Exceptions.h"
#include "shell/App.h"

#include <gtest/gtest.h>

namespace {

// An exception whose parts the test chooses; only the stack needs a seam.
class FakeException : public RuntimeException {
public:
    FakeException(QString message, qint32 number, QStringList stack)
        : RuntimeException(std::move(message), number), stack_(std::move(stack))
    {
    }
    QStringList fakeStack() const { return stack_; }

private:
    QStringList stack_;
};

} // namespace

TEST(AppTest, NilExceptionReportsOneLine)
{
    EXPECT_TRUE(App::instance()->Event_UnhandledException(nullptr));
    EXPECT_EQ(testDesktop().messages(), QStringList{QStringLiteral("Unhandled exception")});
}
