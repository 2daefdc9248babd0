/*
 * Gathers failed bounds as text so that a run can check them all before it is judged, and supplies
 * the percentiles and formatted text for the reports.
 */
#include "tests/soak/soakreport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

void Verdict::require(bool kept, const std::string &what)
{
    if (!kept)
        m_failures.push_back(what);
}

int Verdict::finish(const std::string &scenario) const
{
    for (const std::string &failure : m_failures)
        std::printf("[%s] FAILED: %s\n", m_label.c_str(), failure.c_str());
    std::printf("%s server=%s soak=%s\n", passed() ? "PASS" : "FAIL", m_label.c_str(), scenario.c_str());
    return passed() ? 0 : 1;
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Ranks count from 1: the median of 5 samples is ceil(2.5) = 3, index 2. A p of 0 gives rank
    // 0, raised to 1 below.
    const std::size_t rank = std::size_t(std::ceil(p / 100 * double(samples.size())));
    return samples[std::max<std::size_t>(rank, 1) - 1];
}

std::string format(const char *pattern, ...)
{
    // Longer text is cut to 1023 characters.
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}
