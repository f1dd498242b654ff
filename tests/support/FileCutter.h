#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Another process that cuts a file short while this one reads it. It holds each read of the file
// until it has seen it (fanotify permission events), and before it lets read number atRead (the
// first is 1) go on, truncates the file to length. Watching reads needs root (CAP_SYS_ADMIN).
class FileCutter {
public:
    FileCutter(const QString& path, int atRead, off_t length);
    ~FileCutter();
    FileCutter(const FileCutter&) = delete;
    FileCutter& operator=(const FileCutter&) = delete;

    // False when reads cannot be watched; why is in reason().
    bool active() const { return child_ > 0; }
    QString reason() const { return reason_; }
    // Ends the other process and returns how many reads of the file it let go on.
    int finish();

private:
    [[noreturn]] void watch(int group, int atRead, off_t length);

    QByteArray path_;
    pid_t child_ = -1;
    int stopWriter_ = -1;
    int countReader_ = -1;
    int stopReader_ = -1;
    int countWriter_ = -1;
    int reads_ = -1;
    QString reason_;
};
