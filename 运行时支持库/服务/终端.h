// Terminal input: lines from standard input, terminal tests, raw mode for
// single key presses, and reading one key press.
#pragma once
#include "锦码.h"

// (阳, line without its "\n" / "\r\n" ending) or (阴, "") at end of input.
锦码值 锦码_尝试读取标准输入行();
锦码值 锦码_标准输入是终端();
锦码值 锦码_标准输出是终端();
// 阳 once descriptor 0 is in raw mode; 阴 when it is no terminal or cannot
// be switched. The first success registers the restore at exit.
锦码值 锦码_进入终端原始输入模式();
锦码值 锦码_退出终端原始输入模式();
// (阳, the bytes of one key press: 1 to 16) or (阴, "") at end of input.
锦码值 锦码_读取终端按键();
