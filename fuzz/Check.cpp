/*
 * Names a broken property on standard error, then aborts the process.
 */
#include "Check.h"

#include <cstdio>
#include <cstdlib>

void check(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "Property broken: %s\n", property);
        std::abort();
    }
}
