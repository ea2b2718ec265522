/*
 * Passes arguments and names through unchanged; the two stream steps do nothing here.
 */
#include "platform/program_start_form.h"

std::vector<std::string> argumentsOf(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void makeStandardStreamsBinary() {}

void bufferStandardOutput() {}

std::string ownName(std::string typed) { return typed; }
