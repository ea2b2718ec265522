/*
 * Reports each kind of entry as impossible to make, so made() stays false and no thread starts.
 */
#include "testing/fifos_and_devices.h"

bool makeFifo(const std::string&) { return false; }
bool makeFullDevice(const std::string&) { return false; }
int openFifoWriter(const std::string&) { return -1; }
void closeFifoWriter(int) {}

FifoFeeder::FifoFeeder(const std::string& path, const Bytes&, std::int64_t) : path_(path) {}
FifoFeeder::~FifoFeeder() {}
