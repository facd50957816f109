// The command line, environment variables, the build target's system and
// ending the process.
#pragma once
#include "锦码.h"

// Element 0 of the argument vector as a static string into argument
// memory; the empty string when the vector has no element 0.
锦码值 锦码_获取命令行程序名();
// The arguments after the program name, as an array form of static strings.
锦码值 锦码_获取命令行参数();
// (阳, a copy of the value) when the variable is set, else (阴, "").
锦码值 锦码_获取环境变量(锦码值 名字);
锦码值 锦码_运行于Windows();
锦码值 锦码_运行于MacOS();
锦码值 锦码_运行于Linux();
// Ends the process with the status's low 32 bits, running the exit handlers.
[[noreturn]] 锦码值 锦码_退出进程(锦码值 状态);
