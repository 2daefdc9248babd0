#pragma once

#include <string>

// Reads the RESULT lines that runs of the generator printed (any number of
// repeats, several servers), takes the median of every figure, prints each
// figure beside the best of the yardsticks (IRC servers, a comma-separated
// list) and CPU beside the send floor, the goals met or missed, and one
// summary line. Returns 0 when every goal is met, 1 when one is missed, 2 when
// figures are missing.
int summarize(const std::string &resultsFile, const std::string &yardsticks);
