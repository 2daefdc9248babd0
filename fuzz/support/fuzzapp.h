#pragma once

#include <QByteArray>

class QTcpSocket;

#include <functional>

// What every fuzz target shares: the one application object of the process,
// bounded waits for loopback events, and a loud stop when an invariant fails.
namespace FuzzApp {

// The longest wait for anything that crosses loopback or a zero timer. Far
// beyond a healthy step, so only a real hang runs into it.
constexpr int kLoopbackWaitMs = 3000;

// Makes the process's QCoreApplication on the first call. Targets call it at
// the start of every input.
void ensureApplication();

// Runs events until done() holds or limitMs passes; true when done() held.
bool pumpUntil(const std::function<bool()> &done, int limitMs = kLoopbackWaitMs);

// Runs the events that are already waiting, deferred deletions included, so
// nothing of one input is left over for the next.
void drainEvents();

// Ends a connection with a reset instead of the usual close. A fuzzer opens
// thousands of loopback connections a minute; closed the usual way each
// would hold a port in TIME-WAIT for a minute and the machine would run out
// of ports. A side that receives the reset keeps none either.
void closeAbruptly(QTcpSocket *socket);

// Prints what broke, with the input's record that broke it, and aborts: the
// fuzzer keeps the input as a crash.
[[noreturn]] void fail(const char *what, const QByteArray &detail = {});

} // namespace FuzzApp

// An invariant of the code under test. Not an assert: it stays on in every
// build, since the fuzz build is the one that runs it.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzApp::fail(#condition, (detail));                                                                       \
    } while (false)
