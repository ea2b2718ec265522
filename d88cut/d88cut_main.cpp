#include "common/standard_output.h"
#include "d88cut/d88cut.h"
#include "platform/file_replace.h"
#include "platform/program_start.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  ProgramStart start(argc, argv);
  // A closed standard output fails the run at its end, after every file.
  ignoreClosedPipes();
  removeTemporaryFileOnInterrupt();
  return closeStandardOutput(runD88Cut(start.argc(), start.argv()));
}
