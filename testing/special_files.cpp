/*
 * Makes the entries with mkfifo and mknod, which fail if the name is taken; on Windows both
 * helpers just return false.
 */
#include "testing/special_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#ifdef _WIN32

bool makeFifo(const std::string&) { return false; }
bool makeFullDevice(const std::string&) { return false; }

#else

bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool makeFullDevice(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

#endif
