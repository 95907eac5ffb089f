// Times a Ctrl-C stop: runs the command with its standard output on a pipe
// (passed on to ours line by line), waits for a line that is exactly
// READY_LINE, lets the process settle for SETTLE_MS, sends it SIGINT, and
// waits for it to end. Then prints, on lines of their own,
//   stop-signal <ns>   when SIGINT was sent
//   stop-exit <ns>     when the process had ended (its pidfd turned readable)
//   stop-status <n>    its exit status, or 128 + the signal that ended it
// in nanoseconds since the epoch (CLOCK_REALTIME, the clock Java's Instant
// reads). Exits 1 when the process ended before the ready line, or had not
// ended 30 s after SIGINT (it is killed then).
//
//   stop_timer READY_LINE SETTLE_MS COMMAND [ARGUMENT...]
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr int kPatienceMs = 30000;

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The complete lines of what has been read, passed on; the rest is kept.
// True once the ready line has gone by.
bool PassLines(std::string& pending, const std::string& ready) {
  bool seen = false;
  std::string::size_type end;
  while ((end = pending.find('\n')) != std::string::npos) {
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    std::printf("%s\n", line.c_str());
    if (line == ready) seen = true;
  }
  std::fflush(stdout);
  return seen;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fputs("usage: stop_timer READY_LINE SETTLE_MS COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  std::string ready = argv[1];
  long settleMs = std::strtol(argv[2], nullptr, 10);

  int out[2];
  if (pipe(out) != 0) return 1;
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    _exit(127);
  }
  close(out[1]);
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (pidfd < 0) {
    std::perror("pidfd_open");
    kill(child, SIGKILL);
    return 1;
  }

  std::string pending;
  bool signalled = false;
  bool outputOpen = true;
  long long signalAt = 0;
  long long exitAt = 0;
  for (;;) {
    pollfd fds[2] = {{pidfd, POLLIN, 0}, {out[0], POLLIN, 0}};
    int count = poll(fds, outputOpen ? 2 : 1, signalled ? kPatienceMs : -1);
    if (count < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (count == 0) {
      std::fprintf(stderr, "stop_timer: still running %d ms after SIGINT; killed\n", kPatienceMs);
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return 1;
    }
    if (fds[0].revents != 0) {
      exitAt = Now();
      break;
    }
    if (outputOpen && fds[1].revents != 0) {
      char bytes[4096];
      ssize_t got = read(out[0], bytes, sizeof bytes);
      if (got <= 0) {
        outputOpen = false;
        continue;
      }
      pending.append(bytes, static_cast<std::size_t>(got));
      if (PassLines(pending, ready) && !signalled) {
        timespec settle{settleMs / 1000, (settleMs % 1000) * 1000000L};
        nanosleep(&settle, nullptr);
        signalled = true;
        signalAt = Now();
        kill(child, SIGINT);
      }
    }
  }

  // What the process wrote last, then its end.
  for (;;) {
    char bytes[4096];
    ssize_t got = outputOpen ? read(out[0], bytes, sizeof bytes) : 0;
    if (got <= 0) break;
    pending.append(bytes, static_cast<std::size_t>(got));
  }
  if (!pending.empty()) pending += '\n';
  PassLines(pending, ready);
  int status = 0;
  waitpid(child, &status, 0);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!signalled) {
    std::fprintf(stderr, "stop_timer: the process ended (status %d) before \"%s\"\n", code,
                 ready.c_str());
    return 1;
  }
  std::printf("stop-signal %lld\nstop-exit %lld\nstop-status %d\n", signalAt, exitAt, code);
  return 0;
}
