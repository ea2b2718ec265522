#include "d88info/d88info.h"

int main(int argc, char** argv) { return runD88Info(argc, argv); }
