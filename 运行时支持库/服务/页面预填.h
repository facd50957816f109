// Fresh memory faulted in ahead of a writer, by a helper thread.
//
// The system clears every fresh page when it is first touched. For a large
// capture that clearing costs as much as the copy out of the pipe, and many
// times more in a virtual machine whose host takes freed memory back; done
// on the reading thread it holds up the reads, and the child waits on a full
// pipe. A helper thread instead faults the room in a few MiB ahead of the
// writer, so the clearing and the reading go on side by side. One thread is
// enough: the clearing is the only work it takes over, and where the system
// clears more slowly than the child writes, the writer claims the pieces it
// is about to reach and faults them in itself, so that the two clear
// different pieces at once instead of racing to clear the same one.
//
// The helper only asks the system to fault the pages in (MADV_POPULATE_WRITE):
// it writes no byte, so the room stays zero and the writer may write anywhere
// in it meanwhile. It blocks every signal, so they all still reach the
// runtime's own thread. Where the system has no such request, or gives no
// thread, nothing is started and the writer faults its own pages.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdint>

// A helper not yet started until the first 预填到.
struct 页面预填 {
  std::atomic<uintptr_t> 界限{0};  // whole pieces below it may be faulted in
  std::atomic<uintptr_t> 已领{0};  // below it every piece is someone's to fault in
  pthread_t 线程{};
  bool 在运行 = false;
};

// Lets the helper fault in the room from 从 up to 到; the first call starts
// it at 从 (later ones move only the end). The room must stay mapped and
// writable until 停止预填.
void 预填到(页面预填* 预填, char* 从, char* 到);
// The writer is about to fault in the room up to 到 itself: the helper
// leaves those pieces alone.
void 领取到(页面预填* 预填, char* 到);
// Stops a started helper and waits for it to end.
void 停止预填(页面预填* 预填);
