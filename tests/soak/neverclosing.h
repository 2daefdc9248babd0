#pragma once

#include "tests/soak/soaktarget.h"

#include <string>

// A kicked client, a banned client and a client turned away from a full
// server, none of which ever closes its end. The server's bounded waits must
// end each of them, and chat between two other users must go on meanwhile
// without stalling. The server is to allow operators and hold exactly five
// users; the soak fills it.
struct NeverClosingOptions
{
    std::string operatorPassword = "Rosewind";
    double waitS = 10;         // the server's wait for a client to close
    double waitToleranceS = 2; // how far an end may lie from that wait
    double chatBoundMs = 500;  // the longest one chat line may take
    int chatIntervalMs = 100;  // each chatter says a line this often
};

int runNeverClosing(const SoakTarget &target, const NeverClosingOptions &options);
