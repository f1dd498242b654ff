/*
 * Runs the witness program as a child process: commands and one-line answers go through its
 * standard input and output, while the events come from a log file in a temporary folder that the
 * object owns. The constructor returns only once the child has said it is ready. A count taken
 * with sync can then serve as the skip of a later eventsSince, which leaves out what was logged
 * before.
 */
#include "WitnessProcess.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

namespace {

constexpr int boundMs = 30000;

} // namespace

bool WitnessProcess::Event::isStroke() const
{
    static const QStringList modifiers = {
        QStringLiteral("Shift_L"),   QStringLiteral("Shift_R"), QStringLiteral("Control_L"),
        QStringLiteral("Control_R"), QStringLiteral("Alt_L"),   QStringLiteral("Alt_R"),
        QStringLiteral("Super_L"),   QStringLiteral("Super_R"),
    };
    return type == QLatin1String("ButtonPress") ||
           (type == QLatin1String("KeyPress") && !modifiers.contains(name));
}

WitnessProcess::WitnessProcess(const QString& geometry)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(
        QStringLiteral(MIMORIX_INPUT_WITNESS),
        {geometry, folder_.filePath(QStringLiteral("witness.log")), QStringLiteral("motion")});
    // The empty command sends nothing, so this only waits for the child's first line.
    if (!process_.waitForStarted(boundMs) || !ask(QString()).startsWith(QLatin1String("ready"))) {
        throw std::runtime_error("the witness did not start");
    }
}

WitnessProcess::~WitnessProcess()
{
    // The child sees the end of its input and has the bound to finish before it is killed. The
    // log's folder goes after this body, once the process is over.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(boundMs)) {
        process_.kill();
        process_.waitForFinished(boundMs);
    }
}

// Sends the command, unless it is empty, and returns the next line of answer.
QString WitnessProcess::ask(const QString& command)
{
    if (!command.isEmpty()) {
        process_.write((command + QLatin1Char('\n')).toUtf8());
    }
    // A whole line may already be buffered, and waiting then would be for data that need not come.
    // The bound holds for each wait, not for the whole answer.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(boundMs)) {
            throw std::runtime_error("the witness does not answer");
        }
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

qsizetype WitnessProcess::sync()
{
    const QString answer = ask(QStringLiteral("sync"));
    if (!answer.startsWith(QLatin1String("synced "))) {
        throw std::runtime_error("the witness cannot sync");
    }
    // Skips the seven characters of "synced ", so "synced 42" gives 42.
    return answer.mid(7).toLongLong();
}

std::vector<WitnessProcess::Event> WitnessProcess::eventsSince(qsizetype skip) const
{
    QFile file(folder_.filePath(QStringLiteral("witness.log")));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the witness log cannot be read");
    }
    std::vector<Event> events;
    for (qsizetype line = 0; !file.atEnd(); ++line) {
        const QByteArray text = file.readLine();
        // The skip counts lines of the log, including short ones that are dropped below.
        if (line < skip) {
            continue;
        }
        const QList<QByteArray> fields = text.trimmed().split(' ');
        if (fields.size() >= 3) {
            events.push_back({fields[0].toLongLong(), QString::fromLatin1(fields[1]),
                              QString::fromLatin1(fields[2])});
        }
    }
    return events;
}
