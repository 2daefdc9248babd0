#pragma once

// How long a transfer waits for each thing it cannot do itself. Every wait on
// the other client has a limit, so a peer that goes quiet, or one that only
// pretends to take part, can end a window but never hold it (or the ports it
// listens on) for long; the user can always cancel sooner. The limits are far
// beyond what a healthy transfer needs on any LAN, Wi-Fi with loss included,
// where each step takes milliseconds and TCP recovers a lost segment in a few
// seconds. Only the receiving user's own questions wait on nobody but the user.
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
    int receiverConnectLimitMs = 30'000;

    // Sender: how long the receiver's user may take to accept or decline once
    // everything is announced. A person at the keyboard answers in seconds or
    // minutes; a receiver that never does holds the window no longer.
    int decisionLimitMs = 300'000;

    // Receiver: how long its control connection attempt may take.
    int controlConnectLimitMs = 30'000;

    // Receiver: how long the whole announcement may take, from the control
    // connection to the last of size, nickname and name. A sender of this
    // system needs three pauses of a second and three answers; one that
    // trickles messages to keep the offer open is cut off here.
    int announcementLimitMs = 30'000;

    // Both: how long the data channel may take to open once the file was
    // accepted. The sender connects at once; the receiver's data port is
    // open for no longer than this.
    int dataConnectLimitMs = 30'000;

    // Both: the longest silence from the other side while it is expected to
    // answer (an announcement, an acknowledgement, the next bytes).
    int stallLimitMs = 30'000;
};
