#include "testing/test_support.h"

#ifndef _WIN32

// The POSIX forms of the test helpers; test_support_windows.cpp has the
// Windows ones.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/d88cut-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::abort();
  }
  path_ = pattern;
}

bool makeDir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

const char* whyNoTerminal() { return nullptr; }
const char* whyNoFullDevice() { return nullptr; }

namespace {

struct Exec {
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::vector<char*> argvPointers;
  std::vector<char*> envPointers;

  Exec(const std::vector<std::string>& a, const std::vector<std::string>& e) : argv(a), env(e) {
    for (std::string& s : argv) argvPointers.push_back(s.data());
    argvPointers.push_back(nullptr);
    for (std::string& s : env) envPointers.push_back(s.data());
    envPointers.push_back(nullptr);
  }
};

// In the child: run binary or die with status 127.
[[noreturn]] void execIn(const std::string& dir, const std::string& binary, Exec& exec) {
  int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull < 0 || dup2(devNull, 0) < 0 || chdir(dir.c_str()) != 0) {
    _exit(127);
  }
  execve(binary.c_str(), exec.argvPointers.data(), exec.envPointers.data());
  _exit(127);
}

int waitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads both descriptors to their end; an EIO on a terminal is its end.
void drain(int outFd, std::string& out, int errFd, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = errFd < 0 ? 1 : 2;
  while (open > 0) {
    if (poll(fds, errFd < 0 ? 1 : 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv,
                     const std::string& dir, const std::vector<std::string>& env) {
  RunResult result;
  Exec exec(argv, env);
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    execIn(dir, binary, exec);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  drain(outPipe[0], result.out, errPipe[0], result.err);
  close(outPipe[0]);
  close(errPipe[0]);
  result.status = waitStatus(pid);
  return result;
}

RunResult runOnTerminal(const std::string& binary, const std::vector<std::string>& argv,
                        const std::string& dir, const std::vector<std::string>& env) {
  RunResult result;
  Exec exec(argv, env);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    return result;
  }
  const std::string slaveName = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) _exit(127);
    cfmakeraw(&raw);  // no "\n" to "\r\n": the bytes arrive as written
    tcsetattr(slave, TCSANOW, &raw);
    dup2(slave, 1);
    dup2(slave, 2);
    close(master);
    execIn(dir, binary, exec);
  }
  drain(master, result.out, -1, result.err);
  close(master);
  result.status = waitStatus(pid);
  return result;
}

#endif
