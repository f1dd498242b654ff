#pragma once

#include <QList>
#include <QString>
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
    // Why a case that needs an ordinary user cannot run where active() is false.
    static QString inactiveReason() { return QStringLiteral("root cannot act as nobody"); }

private:
    bool switched_ = false;
    bool active_ = false;
};

// Runs the action, as an ordinary user when NEEDED; false, without running it, when root could
// not become nobody.
bool runUnprivilegedIf(bool needed, const std::function<void()>& action);

// A case of a table that could not run here, and why.
struct CaseNotRun {
    QString name;
    QString reason;
};

// Skips the running test, naming the cases that could not run and why; with none, it goes on.
void skipForCasesNotRun(const QList<CaseNotRun>& notRun);
