#include "common/standard_output.h"
#include "d88info/d88info.h"
#include "platform/program_start.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  ProgramStart start(argc, argv);
  // A closed standard output fails the run with one message.
  ignoreClosedPipes();
  return closeStandardOutput(runD88Info(start.argc(), start.argv()));
}
