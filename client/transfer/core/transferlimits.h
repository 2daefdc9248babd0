#pragma once

#include "common/net/protocol.h"

#include <QtGlobal>

// Every size bound the transfer windows keep on their sockets, so that a
// peer that sends too much can make a window wait or end, never make it hold
// more. The waits are in TransferTiming (transfertiming.h), which tests
// shorten; the block sizes and the ports are the protocol's own (namespace
// Transfer in protocol.h).
namespace TransferLimits {

// Control messages are a few dozen bytes. One read of the control channel
// takes at most this much; anything beyond it waits in the kernel until the
// previous read has been handled.
constexpr qint64 kControlReadLimit = 64 * 1024;

// Sender: the most file data allowed to wait in the data socket's own buffer
// before the next block is read. The send loop holds a block or two, never
// the file.
constexpr qint64 kMaxUnsentBytes = 2 * Transfer::LargeBlock;

// Sender: nothing comes back on the data channel. Whatever a peer sends
// there anyway is read in pieces of this size, one per notice of the socket,
// and dropped.
constexpr qint64 kDataDrainChunk = 4096;

// Receiver: file data held in the data socket between two reads. Each read
// goes straight to the file, and the sender waits for the kernel's window.
constexpr qint64 kDataReadBuffer = 64 * 1024;

} // namespace TransferLimits
