#pragma once

#include <vector>

// The benchmarks print their results as rows of one table: figure, unit, target and value,
// separated by tabs, one row a line on standard output. scripts/bench takes the median of each
// row over several runs.
namespace Figures {

void print(const char* figure, const char* unit, const char* target, double value);

double median(std::vector<double> values);
double largest(const std::vector<double>& values);

// Nanoseconds of CPU that the whole process, or the calling thread, has used so far.
long long processCpuNanos();
long long threadCpuNanos();
long long monotonicNanos();

} // namespace Figures
