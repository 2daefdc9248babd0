#pragma once

// Blocking loopback sockets for the minimal programs: each call either works
// or ends the program with a FAILED line, so the programs read as the
// exchange itself and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Plain {

[[noreturn]] void fail(const std::string &what);

int listenOnLoopback(std::uint16_t port);
int acceptOne(int listener);
int connectToLoopback(std::uint16_t port);
// Short messages and blocks go out at once, as on the program's own channels.
void sendWithoutDelay(int socket);

void sendAll(int socket, const char *data, std::size_t length);
void sendText(int socket, const std::string &text);
// One read: whatever has arrived, at most `capacity` bytes; 0 at the end.
std::size_t receiveSome(int socket, char *buffer, std::size_t capacity);
// Reads until `expected` has arrived whole; anything else ends the program.
void receiveExactly(int socket, const std::string &expected);

// Milliseconds after which a blocking call gives up, so a lost peer cannot
// keep a benchmark run forever.
constexpr int kCallLimitMs = 60'000;

std::uint16_t portArgument(int argc, char **argv);
bool hasFlag(int argc, char **argv, const char *flag);
std::string stringArgument(int argc, char **argv, const char *name);

} // namespace Plain
