#pragma once

#include <QtGlobal>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// Makes a connection carry segments of at most `bytes` (TCP_MAXSEG before
// it connects): on loopback a long message then crosses in many segments,
// as on a real network. Set on a listening socket it holds for every
// connection accepted there, in both directions.
inline bool setSegmentBytes(qintptr descriptor, int bytes)
{
    return ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_MAXSEG, &bytes, sizeof bytes) == 0;
}
