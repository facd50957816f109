// Prints the page size the C library learnt at start (getpagesize, which the
// heap reads), so that a run under an emulator that chooses the page size can
// check that programs see the size it asked for.
#include <unistd.h>

#include <cstdio>

int main() { return std::printf("%d\n", getpagesize()) > 0 ? 0 : 1; }
