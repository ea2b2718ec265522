// The page's entry points: each program as its main runs it, under a C name
// that the page's script calls with argv built in the module's memory.
#include "d88cut/d88cut.h"
#include "d88info/d88info.h"

extern "C" int d88cutMain(int argc, char** argv) { return runD88Cut(argc, argv); }

extern "C" int d88infoMain(int argc, char** argv) { return runD88Info(argc, argv); }
