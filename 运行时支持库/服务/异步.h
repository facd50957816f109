// The scheduler's one wait over every descriptor its tasks wait for.
#pragma once
#include "锦码.h"

// Given the array form of n (descriptor, interest) pairs (interest 1
// readable, 2 writable, 3 both) and a timeout in milliseconds (-1: none),
// polls them all once and returns (0, array form of the n event masks, in
// the pairs' order): 1 readable, 2 writable, 4 error or invalid
// descriptor, 8 hang-up, 0 nothing. Every argument is checked before
// anything is waited for; a failure gives (status, empty array form) with
// -22 for an invalid argument, -12 for lack of memory, else -errno.
锦码值 锦码_异步_输入输出多路等待(锦码值 关注项们, 锦码值 超时);
