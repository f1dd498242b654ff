#pragma once

#include <QStringList>
#include <functional>

// While it lives, the process acts as an ordinary user, so that file permissions bite: a run
// as root takes the effective user and group of nobody and gives them back at the end. Files
// the test touches meanwhile must be reachable by others (a folder of mode 0755, say).
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // False when the run is root and could not become nobody: permissions would not bite.
    bool active() const { return active_; }

private:
    bool switched_ = false;
    bool active_ = false;
};

// Runs the action, as an ordinary user when NEEDED; false, without running it, when root could
// not become nobody.
bool runUnprivilegedIf(bool needed, const std::function<void()>& action);

// Skips the running test, naming the cases that could not run for want of an ordinary user.
void skipForCasesNotRun(const QStringList& notRun);
