/*
 * Makes FIFOs and a device node with POSIX calls, and feeds a FIFO from a background thread. The
 * feeder starts its thread only when the FIFO was made, and on destruction reads the FIFO empty
 * before it joins.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "testing/fifos_and_devices.h"

bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

int openFifoWriter(const std::string& path) { return open(path.c_str(), O_WRONLY | O_NONBLOCK); }

void closeFifoWriter(int writer) {
  if (writer >= 0) close(writer);
}

bool makeFullDevice(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

FifoFeeder::FifoFeeder(const std::string& path, const Bytes& bytes, std::int64_t size)
    : path_(path), made_(makeFifo(path)) {
  // The thread keeps a reference to bytes, so the caller's buffer must outlive it, and it must not
  // be empty when size is above 0.
  if (made_) writer_ = std::thread([this, &bytes, size] { feed(bytes, size); });
}

void FifoFeeder::feed(const Bytes& bytes, std::int64_t size) {
  // A reader that goes early makes a write fail, not the process end.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // The block holds for this thread alone; write then returns -1 and the loop ends.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  const int fd = ::open(path_.c_str(), O_WRONLY);
  const std::int64_t cycle = static_cast<std::int64_t>(bytes.size());
  std::int64_t done = 0;
  while (fd >= 0 && done < size) {
    const std::int64_t from = done % cycle;
    const std::size_t count = static_cast<std::size_t>(std::min(size - done, cycle - from));
    const ssize_t wrote = write(fd, bytes.data() + from, count);
    if (wrote <= 0) break;
    done += wrote;
  }
  if (fd >= 0) close(fd);
}

FifoFeeder::~FifoFeeder() {
  if (!made_) return;
  // A writer still waiting for a reader, or still writing, goes on to its end.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd >= 0) {
    // Clears O_NONBLOCK, so that the reads below wait for the writer's next bytes instead of
    // ending at a moment when none are there.
    fcntl(fd, F_SETFL, 0);
    char sink[65536];
    while (read(fd, sink, sizeof sink) > 0) {
    }
    close(fd);
  }
  writer_.join();
}
