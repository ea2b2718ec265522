#include "common/standard_output.h"
#include "d88cut/d88cut.h"
#include "platform/file_replace.h"

int main(int argc, char** argv) {
  removeTemporaryFileOnInterrupt();
  return closeStandardOutput("d88cut", runD88Cut(argc, argv));
}
