/*
 * Serves open and save requests from one queue, first in, first out, and logs each request before
 * taking its answer, so cancelled dialogs are logged too.
 */
#include "QueuedFileDialogs.h"

void QueuedFileDialogs::clear()
{
    answers_.clear();
    requests.clear();
}

std::optional<QString> QueuedFileDialogs::openFile(QWidget* parent, const QString& filter)
{
    requests.push_back({QStringLiteral("open"), parent, filter, {}});
    return nextAnswer();
}

std::optional<QString> QueuedFileDialogs::saveFile(QWidget* parent, const QString& filter,
                                                   const QString& defaultName)
{
    requests.push_back({QStringLiteral("save"), parent, filter, defaultName});
    return nextAnswer();
}

std::optional<QString> QueuedFileDialogs::nextAnswer()
{
    // An empty queue gives the same result as a queued cancel.
    if (answers_.empty()) {
        return std::nullopt;
    }
    const std::optional<QString> answer = answers_.front();
    answers_.pop_front();
    return answer;
}
