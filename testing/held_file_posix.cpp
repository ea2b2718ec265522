/*
 * Switches a file's mode with chmod; the hold does nothing here, so handle_ stays null.
 */
#include <sys/stat.h>

#include "testing/held_file.h"

HeldFile::HeldFile(const std::string& /*path*/) {}

HeldFile::~HeldFile() = default;

bool makeReadOnly(const std::string& path) { return chmod(path.c_str(), 0444) == 0; }

void makeWritable(const std::string& path) { chmod(path.c_str(), 0644); }
