#include "d88cut/d88cut.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  ProgramStart start(argc, argv);
  return runD88Cut(start.argc(), start.argv());
}
