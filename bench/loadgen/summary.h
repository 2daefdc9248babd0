#pragma once

#include <string>

// Reads the RESULT lines that runs of the generator printed (any number of
// repeats, several servers), takes the median of every figure, prints each
// figure beside the yardstick's, the goals met or missed, and one summary
// line. Returns 0 when every goal is met, 1 when one is missed, 2 when
// figures are missing.
int summarize(const std::string &resultsFile, const std::string &yardstick);
