#pragma once

#include <QString>

// Makes a file or folder immutable (chattr +i) while it lives: nothing in an immutable folder
// may be created, removed or renamed, not even by root. Setting the flag needs root
// (CAP_LINUX_IMMUTABLE) and a file system that keeps it, such as a ScratchMount.
class ImmutableFlag {
public:
    explicit ImmutableFlag(const QString& path);
    ~ImmutableFlag();
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

    // False when the flag could not be set; why is in reason().
    bool active() const { return fd_ >= 0; }
    QString reason() const { return reason_; }

private:
    int fd_ = -1;
    int flags_ = 0;
    QString reason_;
};
