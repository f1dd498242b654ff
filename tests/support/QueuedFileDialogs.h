#pragma once

#include "platform/FileDialogs.h"

#include <QStringList>
#include <deque>
#include <vector>

// Stands in for the open and save dialogs: each dialog takes the next queued answer, or cancels
// when none is queued, and writes down how it was asked.
class QueuedFileDialogs : public FileDialogs {
public:
    struct Request {
        QString kind; // "open" or "save"
        QWidget* parent;
        QString filter;
        QString defaultName;
    };

    // The next dialog chooses file, or cancels for none.
    void queueAnswer(std::optional<QString> file) { answers_.push_back(std::move(file)); }
    void clear();

    std::optional<QString> openFile(QWidget* parent, const QString& filter) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& filter,
                                    const QString& defaultName) override;

    std::vector<Request> requests;

private:
    std::optional<QString> nextAnswer();

    std::deque<std::optional<QString>> answers_;
};

// The dialogs that every test runs against; cleared before each test.
QueuedFileDialogs& testFileDialogs();
