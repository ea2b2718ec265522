// For the tests: the 33 files d88cut cuts from a disk built by
// standardDisk, what each holds, and its progress line.
#ifndef D88CUT_TESTING_CUT_FILES_H
#define D88CUT_TESTING_CUT_FILES_H

#include <string>
#include <vector>

struct ExpectedFile {
  const char* name;
  int track, r, length;
};

// Every file, in the order it is cut, with its first sector and length.
extern const ExpectedFile kFiles[33];

// The bytes of `length` bytes of sectors from track t, R r on, 18 to a track.
std::string runContents(int track, int r, int length);
// What file `name` of kFiles holds when its run reads whole.
std::string fileContents(const std::string& name);

// "cutting ... NAME\n"
std::string progress(const std::string& name);
// The recognition line and the 33 progress lines of a disk, with `folder`
// ("out/") before each name.
std::string cutOutput(const std::string& folder = "");

std::vector<std::string> sortedNames(std::vector<std::string> names);
// The 33 names, sorted as listDir gives them.
std::vector<std::string> allNames();

#endif
