#include "Unprivileged.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

} // namespace

Unprivileged::Unprivileged()
{
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    // The group first: once the user is nobody, it may no longer change groups.
    if (::setegid(nogroup) != 0) {
        return;
    }
    if (::seteuid(nobody) != 0) {
        [[maybe_unused]] const int restored = ::setegid(0);
        return;
    }
    switched_ = true;
    active_ = true;
}

Unprivileged::~Unprivileged()
{
    if (switched_) {
        // The saved user id is still root, so both come back.
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
}

bool runUnprivilegedIf(bool needed, const std::function<void()>& action)
{
    std::optional<Unprivileged> user;
    if (needed) {
        user.emplace();
        if (!user->active()) {
            return false;
        }
    }
    action();
    return true;
}

void skipForCasesNotRun(const QList<CaseNotRun>& notRun)
{
    if (notRun.isEmpty()) {
        return;
    }
    QStringList named;
    for (const CaseNotRun& c : notRun) {
        named << QStringLiteral("%1 (%2)").arg(c.name, c.reason);
    }
    GTEST_SKIP() << "not run: " << qPrintable(named.join(QStringLiteral(", ")));
}
