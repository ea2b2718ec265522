#ifndef D88CUT_D88CUT_D88CUT_H
#define D88CUT_D88CUT_D88CUT_H

// The whole tool, as main runs it: the arguments as main gets them; the
// result is the exit status. Uses gDiskImage and the working directory.
int runD88Cut(int argc, char** argv);

#endif
