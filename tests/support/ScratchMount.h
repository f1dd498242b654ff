#pragma once

#include <QByteArray>
#include <QString>

// A small file system of the test's own (tmpfs) mounted on an empty folder while it lives, so a
// test can fill it up or make it read-only. Mounting needs root (CAP_SYS_ADMIN).
class ScratchMount {
public:
    // size as mount takes it ("64k").
    ScratchMount(const QString& folder, const char* size);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // False when the file system could not be mounted; why is in reason().
    bool active() const { return active_; }
    QString reason() const { return reason_; }
    // Mounts it again read-only, with the files it holds.
    bool makeReadOnly();

private:
    QByteArray folder_;
    bool active_ = false;
    QString reason_;
};
