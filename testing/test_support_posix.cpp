/*
 * Runs programs as child processes and collects their output and exit status. The parent makes
 * pipes or a terminal and forks; the child goes through execIn, which applies the RunSetup and
 * executes the program; the parent reads with drain and then reaps the child with waitStatus.
 * Reading comes before waiting, because a program blocked on a full pipe would never end. A result
 * whose status is still -1 and signal 0 means the run could not be set up.
 */
#include "testing/test_support.h"

// The POSIX forms of the test helpers; test_support_windows.cpp has the
// Windows ones.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp writes the chosen name over the X's, so pattern then
  // holds the real path.
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/d88cut-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::abort();
  }
  path_ = pattern;
}

bool makeDir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

std::string failureReason(PathFailure failure) {
  switch (failure) {
    case PathFailure::kMissingParent:
      return std::strerror(ENOENT);
    case PathFailure::kFileAsFolder:
    case PathFailure::kPastAFile:
      return std::strerror(ENOTDIR);
    case PathFailure::kFolderAsFile:
      return std::strerror(EISDIR);
  }
  return "";
}

// Asks for root although stat alone would not need it, so that a test can tell from this call that
// giveFileTo may work. On failure owner is left as it was.
bool readFileOwner(const std::string& path, FileOwner& owner) {
  struct stat info {};
  if (geteuid() != 0 || stat(path.c_str(), &info) != 0) return false;
  owner.user = static_cast<long>(info.st_uid);
  owner.group = static_cast<long>(info.st_gid);
  return true;
}

// An id of -1, FileOwner's default, leaves that id of the file unchanged.
bool giveFileTo(const std::string& path, const FileOwner& owner) {
  return geteuid() == 0 &&
         chown(path.c_str(), static_cast<uid_t>(owner.user), static_cast<gid_t>(owner.group)) == 0;
}

bool makeSymlink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

const char* whyNoTerminal() { return nullptr; }

unsigned long currentProcessId() { return static_cast<unsigned long>(getpid()); }

bool mayRunAsAnotherUser() { return geteuid() == 0; }

std::string setImmutable(const std::string& path, bool immutable) {
#ifdef FS_IOC_SETFLAGS
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  int flags = 0;
  int error = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) error = errno;
  // Only the one bit changes; the file's other flags are written back as read, and nothing is
  // written if reading them failed.
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  if (error == 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
  close(fd);
  return error == 0 ? ""
                    : std::string("the immutable flag cannot be set here: ") + std::strerror(error);
#else
  (void)path;
  (void)immutable;
  return "this system has no immutable flag";
#endif
}

namespace {

// The pointers lead into this object's own strings, so it must be neither copied nor changed once
// built. It is built before the fork, leaving the child only to use it.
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

// In the child: apply setup, run binary or die with status 127. Standard
// input is /dev/null, or the descriptor `input` when there is one.
[[noreturn]] void execIn(const std::string& dir, const std::string& binary, Exec& exec,
                         const RunSetup& setup = RunSetup(), int input = -1) {
  if (input < 0) input = ::open("/dev/null", O_RDONLY);
  // After chdir, a relative binary or stdoutPath is taken from dir.
  if (input < 0 || dup2(input, 0) < 0 || chdir(dir.c_str()) != 0) {
    // _exit, not exit: the child must not flush the output buffers it inherited from the test.
    _exit(127);
  }
  if (!setup.stdoutPath.empty()) {
    // Opened before the umask, size limit and user change below, so the file is made with the
    // test's own rights.
    const int out = ::open(setup.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0) _exit(127);
  }
  if (setup.fileSizeLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                       static_cast<rlim_t>(setup.fileSizeLimit)};
    // An ignored signal stays ignored across execve, so the program sees a failed write instead of
    // being killed.
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  if (setup.umask >= 0) umask(static_cast<mode_t>(setup.umask));
  // Set back to the default because a test that ignores SIGPIPE would pass that on to the program.
  if (setup.stdoutKept >= 0) signal(SIGPIPE, SIG_DFL);
  // The alarm outlives execve, so it ends the program itself.
  if (setup.timeoutSeconds > 0) alarm(static_cast<unsigned>(setup.timeoutSeconds));
  if (setup.runAsUser >= 0) {
    const auto id = static_cast<uid_t>(setup.runAsUser);
    // The user id goes last: once it is given up, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(id)) != 0 || setuid(id) != 0) {
      _exit(127);
    }
  }
  execve(binary.c_str(), exec.argvPointers.data(), exec.envPointers.data());
  _exit(127);
}

// A child that writes bytes to the pipe's write end, then ends; the caller
// keeps the read end.
pid_t startFeeder(const Bytes& bytes, int (&pipeFds)[2]) {
  // A process of its own does the writing, so that input larger than the pipe cannot block the
  // parent while the program waits for its output to be read.
  const pid_t pid = fork();
  if (pid == 0) {
    // With its own read end open, the feeder would block for ever once the program stopped
    // reading, instead of failing.
    close(pipeFds[0]);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote = write(pipeFds[1], bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) _exit(1);
      done += static_cast<std::size_t>(wrote);
    }
    _exit(0);
  }
  // The program sees the end of its input only when no write end is left open.
  close(pipeFds[1]);
  return pid;
}

void waitStatus(pid_t pid, RunResult& result) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives status 3 and signal 0; a death by SIGKILL gives status -1 and signal 9.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Reads both descriptors to their end; an EIO on a terminal is its end.
// With a `tick`, calls it about once a millisecond until it returns false.
// Once out holds outKept bytes (when not negative), closes outFd. Returns
// true iff it closed outFd.
bool drain(int outFd, std::string& out, int errFd, std::string& err,
           const std::function<bool()>& tick = nullptr, long long outKept = -1) {
  // Both are watched together: reading one to its end first would hang if the program filled the
  // other.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = errFd < 0 ? 1 : 2;
  bool ticking = static_cast<bool>(tick);
  bool closedOut = false;
  while (open > 0) {
    if (ticking) ticking = tick();
    // While ticking, poll gives up after a millisecond so that tick is called again; afterwards it
    // waits for data alone.
    if (poll(fds, errFd < 0 ? 1 : 2, ticking ? 1 : -1) < 0) {
      if (errno == EINTR) continue;
      return closedOut;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not only POLLIN: a hang-up is followed by a read that returns the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(got));
        // out may end up longer than outKept: with 10 asked for, a first chunk of 4096 bytes is
        // kept whole. With 0, the pipe closes after the first bytes arrive.
        if (i == 0 && outKept >= 0 && out.size() >= static_cast<std::size_t>(outKept)) {
          close(fds[0].fd);
          fds[0].fd = -1;
          --open;
          closedOut = true;
        }
      } else if (got == 0 || errno != EINTR) {
        // Only forgotten here, as poll skips negative descriptors; the caller closes it.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return closedOut;
}

// Runs the program with stdout and stderr on pipes; `ready` and `signal`
// as runAndSignal.
RunResult runPiped(const std::string& binary, const std::vector<std::string>& argv,
                   const std::string& dir, const std::vector<std::string>& env,
                   const RunSetup& setup, const std::function<bool()>& ready, int signal) {
  RunResult result;
  Exec exec(argv, env);
  // The feeder of standard input starts first, so that it holds no end of
  // the other pipes.
  int inPipe[2] = {-1, -1};
  pid_t feeder = -1;
  if (setup.input) {
    if (pipe(inPipe) != 0) return result;
    feeder = startFeeder(*setup.input, inPipe);
  }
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
    execIn(dir, binary, exec, setup, inPipe[0]);
  }
  // The parent's copy has to go, or the feeder would not notice that the program had stopped
  // reading.
  if (inPipe[0] >= 0) close(inPipe[0]);
  // drain waits for the end of both pipes, which cannot come while the parent holds their write
  // ends.
  close(outPipe[1]);
  close(errPipe[1]);
  std::function<bool()> tick;
  if (ready) {
    tick = [&] {
      if (!ready()) return true;
      // Sent once, as false stops the ticking. The child is not reaped until waitStatus, so pid
      // cannot have passed to another process.
      kill(pid, signal);
      return false;
    };
  }
  // Closing again after drain has done so could hit a descriptor opened since.
  if (!drain(outPipe[0], result.out, errPipe[0], result.err, tick, setup.stdoutKept)) {
    close(outPipe[0]);
  }
  close(errPipe[0]);
  waitStatus(pid, result);
  if (feeder > 0) {
    // The feeder is reaped but its status dropped: it fails whenever the program ends without
    // reading all its input.
    RunResult ignored;
    waitStatus(feeder, ignored);
  }
  return result;
}

}  // namespace

RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv,
                     const std::string& dir, const std::vector<std::string>& env) {
  return runPiped(binary, argv, dir, env, RunSetup(), nullptr, 0);
}

RunResult runProgramWith(const std::string& binary, const std::vector<std::string>& argv,
                         const std::string& dir, const std::vector<std::string>& env,
                         const RunSetup& setup) {
  return runPiped(binary, argv, dir, env, setup, nullptr, 0);
}

RunResult runAndSignal(const std::string& binary, const std::vector<std::string>& argv,
                       const std::string& dir, const std::vector<std::string>& env,
                       const std::function<bool()>& ready, int signal) {
  return runPiped(binary, argv, dir, env, RunSetup(), ready, signal);
}

RunResult runOnTerminal(const std::string& binary, const std::vector<std::string>& argv,
                        const std::string& dir, const std::vector<std::string>& env) {
  RunResult result;
  Exec exec(argv, env);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    return result;
  }
  // Copied at once, since ptsname returns a buffer that a later call may overwrite.
  const std::string slaveName = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    // In a new session the child has no controlling terminal, so the one opened next can become
    // it.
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
  // The parent never opens the slave side, so once the program has closed it the master reports
  // its end. Both streams arrive mixed in out, and err stays empty.
  drain(master, result.out, -1, result.err);
  close(master);
  waitStatus(pid, result);
  return result;
}
