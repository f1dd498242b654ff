/*
 * Runs the reference poller as a child process and talks to it in lines over its pipes. The
 * constructor waits for "ready", start() writes the origin of the timeline, and stop() terminates
 * the child and parses the two numbers it prints on its way out.
 */
#include "PollerProcess.h"

#include <QList>
#include <stdexcept>

namespace {

constexpr int boundMs = 30000;

} // namespace

PollerProcess::PollerProcess()
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(MIMORIX_MINIMAL_POLLER), {});
    if (!process_.waitForStarted(boundMs) || nextLine() != "ready") {
        throw std::runtime_error("the reference poller did not start");
    }
}

PollerProcess::~PollerProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        // Reached with a live child when stop() was not called or did not see it finish.
        process_.kill();
        process_.waitForFinished(boundMs);
    }
}

void PollerProcess::start(long long originNanos)
{
    process_.write(QByteArray::number(originNanos) + '\n');
    process_.waitForBytesWritten(boundMs);
}

PollerProcess::Cost PollerProcess::stop()
{
    process_.terminate();
    const QList<QByteArray> fields = nextLine().split(' ');
    process_.waitForFinished(boundMs);
    if (fields.size() != 2) {
        throw std::runtime_error("the reference poller did not tell its cost");
    }
    return {fields[0].toLongLong(), fields[1].toLongLong()};
}

QByteArray PollerProcess::nextLine()
{
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(boundMs)) {
            // The bound applies to each wait. An empty result makes the constructor and stop()
            // throw, since it is neither "ready" nor two fields.
            return {};
        }
    }
    return process_.readLine().trimmed();
}
