// What the runtime's macOS branches take from Apple's headers and Linux's
// lack, declared as macOS declares it, so that a Linux build can compile
// those branches (never link or run them).
#pragma once

// <sys/socket.h>: a socket that gives EPIPE instead of raising SIGPIPE.
#define SO_NOSIGPIPE 0x1022
