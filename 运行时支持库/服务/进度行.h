// The live elapsed-time line of a long captured command.
//
// A release step names the command it is about to run. While that command's
// output is being captured and more than two seconds have passed, one line
// shows the step and the time so far, redrawn each second and erased before
// the capture returns, so that the transcript left on the terminal is exactly
// what a redirected run writes. The line goes to standard error when that is
// a terminal, else to standard output when that is one (standard error sent
// to a log, the headings still watched); a file or a pipe never gets it. An
// unnamed command, no terminal or a terminal of the kind "dumb" gets no line
// and no byte changes. While the line is drawn, SIGINT, SIGTERM or SIGHUP
// left at its default erases it before it ends the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "锦码.h"

// Names the next captured command: the name is taken by that command only,
// so a step that ends in an exception leaves nothing behind for a later
// query. Returns the null value.
锦码值 锦码_命名下一条捕获命令(锦码值 步骤名);

// The line of one capture. 步骤名 is null when the capture gets no line.
struct 进度行 {
  char* 步骤名;
  FILE* 终端;  // the standard stream the line is drawn on
  int64_t 开始毫秒;
  int64_t 已显示秒数;  // what the line on the terminal shows; -1 before the first draw
};

// Takes the pending name, when there is one and standard error or standard
// output is a terminal that understands erasing a line.
进度行 开始进度行();
// The poll time limit until the line is next due, in milliseconds; -1 (no
// limit) for a capture without a line.
int 进度行等待毫秒(const 进度行* 行);
// Draws the line when the shown second count is out of date.
void 刷新进度行(进度行* 行);
// Erases a drawn line and releases the name.
void 结束进度行(进度行* 行);

// The text of the line after 秒数 seconds, in at most 列数 - 1 terminal
// columns (non-ASCII characters counted as two): the name is shortened, at
// a character boundary and marked with "…", to make room for the time.
// Writes at most 容量 - 1 bytes and a zero byte; returns the length, 0 when
// not even the time fits.
size_t 进度行文字(char* 缓冲, size_t 容量, const char* 步骤名, int64_t 秒数, int 列数);
