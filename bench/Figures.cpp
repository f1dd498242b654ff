/*
 * Supplies the benchmarks with clock readings, simple statistics and output rows. The clock
 * functions share one helper that folds a timespec into a single count of nanoseconds, so two
 * readings can simply be subtracted.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Figures {

namespace {

long long nanosOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

void print(const char* figure, const char* unit, const char* target, double value)
{
    std::printf("%s\t%s\t%s\t%.4f\n", figure, unit, target, value);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    // Only the middle element lands in its sorted place, with nothing larger before it. For 4, 1,
    // 3, 2 that is 3; the largest before it is 2, so the median is 2.5.
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) {
        return *middle;
    }
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

double largest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

long long processCpuNanos()
{
    return nanosOf(CLOCK_PROCESS_CPUTIME_ID);
}

long long threadCpuNanos()
{
    return nanosOf(CLOCK_THREAD_CPUTIME_ID);
}

long long monotonicNanos()
{
    return nanosOf(CLOCK_MONOTONIC);
}

} // namespace Figures
