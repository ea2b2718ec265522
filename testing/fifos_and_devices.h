// For the tests: entries that are neither files, folders nor links, made
// under a name. Each returns false where the system does not let the test
// make one (no FIFOs on Windows, no device nodes without the privilege);
// the test then skips that case.
#ifndef D88CUT_TESTING_FIFOS_AND_DEVICES_H
#define D88CUT_TESTING_FIFOS_AND_DEVICES_H

#include <cstdint>
#include <string>
#include <thread>

#include "builder/d88_builder.h"

bool makeFifo(const std::string& path);
// The FIFO at path opened for writing without waiting: a descriptor only
// while a reader has it open, else -1 (always on Windows). A reader then
// waits for bytes until closeFifoWriter.
int openFifoWriter(const std::string& path);
void closeFifoWriter(int writer);
// A character device that fails every write, as /dev/full does.
bool makeFullDevice(const std::string& path);

// A FIFO made at path, which a thread of its own fills with `size` bytes
// (`bytes` over and over) for as long as a reader takes them. The
// destructor lets the thread run to its end, reading what is left.
// made() is false where no FIFO can be made.
class FifoFeeder {
 public:
  FifoFeeder(const std::string& path, const Bytes& bytes, std::int64_t size);
  ~FifoFeeder();
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;
  bool made() const { return made_; }

 private:
  void feed(const Bytes& bytes, std::int64_t size);

  std::string path_;
  bool made_ = false;
  std::thread writer_;
};

#endif
