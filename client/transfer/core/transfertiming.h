#pragma once

// How long a transfer waits for each thing it cannot do itself. Every wait on
// the other client has a limit, so a peer that goes quiet can end a window but
// never leave it hanging; the user can always cancel sooner. Waits on the local
// user (the accept and rename questions) have none.
//
// The window passes the defaults; tests pass short ones. The size bounds of
// the channels are in transferlimits.h.
struct TransferTiming
{
    // Sender: the pause before each of the three announcements, so the
    // receiver has time to take each one before the next arrives. It paces
    // the exchange: the receiver can decide about three seconds after its
    // control channel connects, no sooner.
    int announcementDelayMs = 1000;

    // Sender: how long it listens for the receiver's control connection. The
    // offer reaches the receiver in well under a second, even through a
    // server, and its window connects without asking anyone.
    int receiverConnectLimitMs = 120'000;

    // Receiver: how long its control connection attempt may take.
    int controlConnectLimitMs = 30'000;

    // Both: how long the data channel may take to open once the file was
    // accepted.
    int dataConnectLimitMs = 60'000;

    // Both: the longest silence from the other side while it is expected to
    // answer (an announcement, an acknowledgement, the next bytes).
    int stallLimitMs = 120'000;
};
