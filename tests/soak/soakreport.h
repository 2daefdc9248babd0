#pragma once

#include <string>
#include <vector>

// The outcome of one soak: each bound it checked, and PASS or FAIL.
class Verdict
{
public:
    explicit Verdict(std::string label)
        : m_label(std::move(label))
    {
    }

    // One bound: kept, or a failure described by `what`.
    void require(bool kept, const std::string &what);
    bool passed() const { return m_failures.empty(); }

    // Prints the failures and the closing "PASS" or "FAIL" line; returns the
    // exit status (0 passed, 1 failed).
    int finish(const std::string &scenario) const;

private:
    std::string m_label;
    std::vector<std::string> m_failures;
};

// Nearest rank: of 20 samples the 99th percentile is the largest.
double percentile(std::vector<double> samples, double p);

// printf into a std::string.
std::string format(const char *pattern, ...) __attribute__((format(printf, 1, 2)));
