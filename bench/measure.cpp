// Times d88cut against the floor as whole processes, in turn (A B A B ...),
// each in a working folder of its own with standard output thrown away, and
// prints the medians, the median of the pairwise time ratios, the peak
// resident memory and the bytes each process read (/proc/PID/io rchar).
//   measure RUNS IMAGE TOOL TOOL_DIR FLOOR FLOOR_DIR
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Sample {
  double seconds = 0;
  long peakKib = 0;
  long long readBytes = 0;
  long long readCalls = 0;
};

// What /proc/PID/io says of a process that has exited but is not reaped.
void readIo(pid_t pid, Sample& sample) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") sample.readBytes = value;
    if (key == "syscr:") sample.readCalls = value;
  }
}

Sample runOnce(const std::string& program, const std::string& image, const std::string& dir) {
  Sample sample;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull < 0 || dup2(devNull, 1) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), image.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  const auto end = std::chrono::steady_clock::now();
  readIo(pid, sample);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", program.c_str());
    std::exit(1);
  }
  sample.seconds = std::chrono::duration<double>(end - start).count();
  sample.peakKib = usage.ru_maxrss;
  return sample;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* name, const std::vector<Sample>& samples) {
  std::vector<double> seconds;
  seconds.reserve(samples.size());
  for (const Sample& s : samples) seconds.push_back(s.seconds);
  const Sample& last = samples.back();
  std::printf(
      "%-8s wall median %.3f s (min %.3f, max %.3f)  peak RSS %ld KiB  read %lld bytes in %lld "
      "calls\n",
      name, median(seconds), *std::min_element(seconds.begin(), seconds.end()),
      *std::max_element(seconds.begin(), seconds.end()), last.peakKib, last.readBytes,
      last.readCalls);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "Usage: %s RUNS IMAGE TOOL TOOL_DIR FLOOR FLOOR_DIR\n", argv[0]);
    return 2;
  }
  const int runs = static_cast<int>(std::strtol(argv[1], nullptr, 10));
  const std::string image = argv[2];
  runOnce(argv[3], image, argv[4]);  // warm-up: the image in the page cache
  runOnce(argv[5], image, argv[6]);
  std::vector<Sample> tool;
  std::vector<Sample> floor;
  std::vector<double> ratios;
  for (int i = 0; i < runs; ++i) {
    tool.push_back(runOnce(argv[3], image, argv[4]));
    floor.push_back(runOnce(argv[5], image, argv[6]));
    ratios.push_back(tool.back().seconds / floor.back().seconds);
  }
  std::printf("%d runs of each, in turn, after one warm-up\n", runs);
  report("d88cut", tool);
  report("floor", floor);
  std::printf("time ratio d88cut / floor: median %.3f (min %.3f, max %.3f)\n", median(ratios),
              *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
