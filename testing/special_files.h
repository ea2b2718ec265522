// For the tests: entries that are neither files, folders nor links, made
// under a name. Each returns false where the system does not let the test
// make one (no FIFOs on Windows, no device nodes without the privilege);
// the test then skips that case.
#ifndef D88CUT_TESTING_SPECIAL_FILES_H
#define D88CUT_TESTING_SPECIAL_FILES_H

#include <string>

bool makeFifo(const std::string& path);
// A character device that fails every write, as /dev/full does.
bool makeFullDevice(const std::string& path);

#endif
