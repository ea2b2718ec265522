#include "common/standard_output.h"
#include "d88info/d88info.h"

int main(int argc, char** argv) { return closeStandardOutput("d88info", runD88Info(argc, argv)); }
