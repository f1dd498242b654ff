/*
 * Makes synthesisers through one process-wide factory, a function-local static that is built on
 * first use.
 */
#include "PresskeyMBS.h"

namespace {

PresskeyMBS::Factory& installed()
{
    static PresskeyMBS::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<PresskeyMBS> PresskeyMBS::create()
{
    return installed() ? installed()() : nullptr;
}

void PresskeyMBS::installFactory(Factory factory)
{
    installed() = std::move(factory);
}
