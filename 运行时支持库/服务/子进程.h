// Running outside programs to completion.
//
// Every service takes the command (program and argument 0) and the array
// form of the remaining arguments, and blocks until the child has ended.
#pragma once
#include "锦码.h"

// (success, standard output, standard error); standard input is /dev/null.
// Null when the outputs do not fit the heap, or would leave the program too
// little room at the next collection (留得下串, 堆上读入.h): the bytes are
// given up, and the caller raises an exception (锦码_主堆放不下消息).
锦码值 锦码_同步运行子进程并获取输出(锦码值 命令, 锦码值 参数数组);
// Truth value; all three standard streams are /dev/null.
锦码值 锦码_同步运行子进程(锦码值 命令, 锦码值 参数数组);
// Exit code; standard input is /dev/null, the outputs are inherited.
锦码值 锦码_同步运行子进程并传递输出(锦码值 命令, 锦码值 参数数组);
// Exit code; all three standard streams are inherited.
锦码值 锦码_同步运行子进程并继承标准流(锦码值 命令, 锦码值 参数数组);
