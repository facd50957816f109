// Which system the runtime is built for, and which of that system's own
// fast paths it takes.
//
// Every call or flag below that only Linux has stands beside a POSIX
// fallback at its one use, and that use reads the one macro named here. The
// fallbacks are all that other systems build, so a build may turn the Linux
// fast paths off (QELUN_NO_LINUX_FAST_PATHS, set by the CMake option
// QELUN_LINUX_FAST_PATHS=OFF) to compile and test them on Linux too.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>

// The system, as the program reports it (the answers are fixed at build).
#if defined(__APPLE__) && defined(__MACH__)
#define 锦码_系统为MacOS 1
#else
#define 锦码_系统为MacOS 0
#endif
#if defined(__linux__) && !锦码_系统为MacOS
#define 锦码_系统为Linux 1
#else
#define 锦码_系统为Linux 0
#endif
#if defined(_WIN32)
#define 锦码_系统为Windows 1
#else
#define 锦码_系统为Windows 0
#endif

#if 锦码_系统为Linux && !defined(QELUN_NO_LINUX_FAST_PATHS)
#define 锦码_Linux快速路径 1
#else
#define 锦码_Linux快速路径 0
#endif

// mremap moves a block's pages, page tables and all, instead of the system
// clearing fresh ones.
#if 锦码_Linux快速路径 && defined(MREMAP_FIXED)
#define 锦码_可搬移页面 1
#else
#define 锦码_可搬移页面 0
#endif

// madvise(MADV_POPULATE_WRITE) faults pages in without writing them, which
// the capture's helper thread is built on.
#if 锦码_Linux快速路径 && defined(MADV_POPULATE_WRITE)
#define 锦码_可预填页面 1
#else
#define 锦码_可预填页面 0
#endif

// madvise(MADV_HUGEPAGE) backs the heap with large pages.
#if 锦码_Linux快速路径 && defined(MADV_HUGEPAGE)
#define 锦码_可建议大页 1
#else
#define 锦码_可建议大页 0
#endif

// fcntl(F_SETPIPE_SZ) enlarges a pipe.
#if 锦码_Linux快速路径 && defined(F_SETPIPE_SZ)
#define 锦码_可设管道容量 1
#else
#define 锦码_可设管道容量 0
#endif

// Sockets made non-blocking and close-on-exec by socket and accept4
// themselves, and sends that raise no SIGPIPE by MSG_NOSIGNAL. Elsewhere
// fcntl sets the flags after creation and the socket option SO_NOSIGPIPE
// stands for MSG_NOSIGNAL.
#if 锦码_Linux快速路径 && defined(SOCK_NONBLOCK) && defined(SOCK_CLOEXEC) && defined(MSG_NOSIGNAL)
#define 锦码_套接字创建即设标志 1
#else
#define 锦码_套接字创建即设标志 0
#endif

// A write to a socket whose peer has gone gives EPIPE instead of raising
// SIGPIPE. Not so only where neither MSG_NOSIGNAL is used nor SO_NOSIGPIPE
// exists: Linux built without its fast paths.
#if 锦码_套接字创建即设标志 || defined(SO_NOSIGPIPE)
#define 锦码_套接字写入无断管信号 1
#else
#define 锦码_套接字写入无断管信号 0
#endif
