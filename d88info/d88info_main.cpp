#include "common/standard_output.h"
#include "d88info/d88info.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  ProgramStart start(argc, argv);
  return closeStandardOutput(runD88Info(start.argc(), start.argv()));
}
