/*
 * Readies the standard streams and main's arguments through each platform's own form of those
 * steps.
 */
#include "platform/program_start.h"

#include <algorithm>
#include <iterator>

#include "platform/program_start_form.h"

std::string usageName(const char* argv0) {
  if (argv0 == nullptr || argv0[0] == '\0') return "d88cut";
  return ownName(argv0);
}

ProgramStart::ProgramStart(int argc, char** argv) : arguments(argumentsOf(argc, argv)) {
  makeStandardStreamsBinary();
  bufferStandardOutput();
  std::transform(arguments.begin(), arguments.end(), std::back_inserter(pointers),
                 [](std::string& argument) { return argument.data(); });
  // The pointers lead into the strings of arguments, which must not be resized afterwards.
  pointers.push_back(nullptr);
}
