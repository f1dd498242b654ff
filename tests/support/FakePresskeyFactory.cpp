/*
 * Hands PresskeyMBS a maker of logging synthesisers, so the calls made on each one end up as text
 * lines in the factory's log. Each synthesiser keeps a reference to the factory and updates its
 * counts, so the factory has to outlive them.
 */
#include "FakePresskeyFactory.h"

#include "platform/PresskeyMBS.h"

namespace {

QString buttons(bool down, bool rightdown)
{
    if (!down && !rightdown) {
        return QStringLiteral("up");
    }
    QStringList held;
    if (down) {
        held << QStringLiteral("down");
    }
    if (rightdown) {
        held << QStringLiteral("right");
    }
    return held.join(u' ');
}

class LoggingPresskey : public PresskeyMBS {
public:
    // The serial is the count after the increment, so the first synthesiser gets 1 and stays the
    // newest until another raises made to 2.
    explicit LoggingPresskey(FakePresskeyFactory& factory)
        : factory_(factory), serial_(++factory.made)
    {
        ++factory_.alive;
    }
    ~LoggingPresskey() override { --factory_.alive; }

    void MouseMove(qint32 globalx, qint32 globaly) override
    {
        write(QStringLiteral("MouseMove %1 %2").arg(globalx).arg(globaly));
    }
    void MouseMoveClick(qint32 globalx, qint32 globaly, bool down, bool rightdown) override
    {
        write(QStringLiteral("MouseMoveClick %1 %2 %3")
                  .arg(globalx)
                  .arg(globaly)
                  .arg(buttons(down, rightdown)));
    }
    void MouseClick(bool down, bool rightdown) override
    {
        write(QStringLiteral("MouseClick ") + buttons(down, rightdown));
    }
    void Press() override
    {
        QString line = QStringLiteral("Press %1").arg(Keycode);
        const std::pair<bool, const char*> modifiers[] = {
            {Shift, "shift"}, {Control, "control"}, {Option, "option"}, {Command, "command"}};
        // The order is fixed: key code 12 with Command and Shift held gives "Press 12 shift
        // command".
        for (const auto& [held, name] : modifiers) {
            if (held) {
                line += u' ' + QLatin1String(name);
            }
        }
        write(line);
    }

private:
    void write(const QString& line)
    {
        // A stale call is counted and still logged, so the log stays complete.
        if (serial_ != factory_.made) {
            ++factory_.staleCalls;
        }
        factory_.log << line;
    }

    FakePresskeyFactory& factory_;
    int serial_;
};

} // namespace

FakePresskeyFactory::FakePresskeyFactory()
{
    // available is read at each request, so a test can change it midway.
    PresskeyMBS::installFactory([this]() -> std::unique_ptr<PresskeyMBS> {
        if (!available) {
            return nullptr;
        }
        return std::make_unique<LoggingPresskey>(*this);
    });
}

FakePresskeyFactory::~FakePresskeyFactory()
{
    // The installed function holds this pointer, so it must not stay behind.
    PresskeyMBS::installFactory({});
}
