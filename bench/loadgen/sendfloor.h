#pragma once

// What one small TCP send over loopback costs this machine in CPU, measured
// the way the servers pay it: one send to each of many connections while a
// reader waits on all of them in epoll, as the generator does, so each send
// also wakes it. Every delivered chat line costs a server at least one such
// send, so this is the floor under its CPU per line.
struct SendFloor
{
    bool ok = false;
    double cpuNsPerSend = 0; // the sending thread's CPU, system time included
    double syscallNs = 0;    // one trivial system call, for scale
};

SendFloor measureSendFloor(int connections, int rounds);
