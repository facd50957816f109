// The scheduler's one wait over every descriptor its tasks wait for.
#pragma once
#include "锦码.h"

// Given the array form of n (descriptor, interest) pairs (传输关注) and a
// timeout in milliseconds (-1: none), polls them all once and returns
// (成功, array form of the n event masks, in the pairs' order): 传输事件's
// bits, an invalid descriptor reported as an error, 0 nothing. Every argument is checked before
// anything is waited for; a failure gives (status, empty array form) with
// -22 for an invalid argument, -12 for lack of memory, else -errno.
锦码值 锦码_异步_输入输出多路等待(锦码值 关注项们, 锦码值 超时);
