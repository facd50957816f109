// Files, folders, path tests, the current folder and the search for
// executables. A path is a string's bytes up to its first zero byte.
#pragma once
#include "锦码.h"

// The two reads give null when the content does not fit the heap, or
// would leave the program too little room at the next collection
// (留得下串, 堆上读入.h); the caller raises an exception
// (锦码_主堆放不下消息).
锦码值 锦码_同步读取文件(锦码值 路径);
锦码值 锦码_同步删除文件(锦码值 路径);
锦码值 锦码_同步写入文件(锦码值 路径, 锦码值 文本);
锦码值 锦码_同步读取文件字节串(锦码值 路径);
锦码值 锦码_同步写入文件字节串(锦码值 路径, 锦码值 字节串);
// The array form of the folder's entry names, "." and ".." included.
锦码值 锦码_同步列出文件夹(锦码值 路径);
锦码值 锦码_路径是文件夹(锦码值 路径);
锦码值 锦码_路径是普通文件(锦码值 路径);
锦码值 锦码_路径存在(锦码值 路径);
锦码值 锦码_获取文件修改时间(锦码值 路径);
锦码值 锦码_获取当前工作目录();
// (error number, the platform's text for it); (0, "") on success.
锦码值 锦码_切换当前工作目录(锦码值 路径);
锦码值 锦码_路径可执行(锦码值 路径);
// (found, path): (阴, "") when nothing qualifies.
锦码值 锦码_查找可执行程序(锦码值 名字);
