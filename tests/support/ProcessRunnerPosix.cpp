// The POSIX runner: posix_spawn with pipes for standard output and error
// (PosixChild.h), both drained here until the child closes them.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "PosixChild.h"
#include "ProcessRunner.h"

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;
using posix::Fail;
using posix::Pipe;
using posix::UniqueFd;

// A started child that is killed and reaped unless it was waited for.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : itsPid(pid) {}
  // The kill comes first because the waitpid after it blocks until the child ends. The test on
  // itsPid also keeps kill away from -1, which would signal every process it may reach.
  ~ChildGuard() {
    if (itsPid <= 0) return;
    ::kill(itsPid, SIGKILL);
    int status = 0;
    ::waitpid(itsPid, &status, 0);
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  pid_t Get() const { return itsPid; }
  // Call this as soon as waitpid has returned the child: from then on the system may give the pid
  // to another process.
  void Reaped() { itsPid = -1; }

 private:
  pid_t itsPid;
};

// Never negative, since poll takes a negative timeout as "wait forever". Part milliseconds are cut
// off, so 0.4 ms left gives 0.
int MillisecondsLeft(Clock::time_point theDeadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(theDeadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

[[noreturn]] void TimedOut(const ProcessRequest& theRequest) {
  throw std::runtime_error(theRequest.program + " did not end within " +
                           std::to_string(theRequest.timeout.count()) + " ms");
}

// Reads both pipes until the child has closed them or the deadline passes.
void Drain(Pipe& theOutput, Pipe& theError, ProcessResult& theResult, Clock::time_point theDeadline,
           const ProcessRequest& theRequest) {
  struct Stream {
    UniqueFd& fd;
    std::string& text;
  } streams[] = {{theOutput.read, theResult.standardOutput},
                 {theError.read, theResult.standardError}};
  for (;;) {
    // Rebuilt each round so that a closed stream drops out. active[i] leads from polled[i] back to
    // its stream: once standard output is closed, standard error sits at index 0.
    pollfd polled[2];
    nfds_t count = 0;
    Stream* active[2];
    for (Stream& stream : streams) {
      if (stream.fd.Get() < 0) continue;
      polled[count] = {stream.fd.Get(), POLLIN, 0};
      active[count++] = &stream;
    }
    if (count == 0) return;
    int ready = ::poll(polled, count, MillisecondsLeft(theDeadline));
    // The next round works out the time left anew, so interruptions do not extend the deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) Fail("poll", errno);
    if (ready == 0) TimedOut(theRequest);
    for (nfds_t i = 0; i < count; ++i) {
      // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the read
      // then returns 0 and closes the stream.
      if (polled[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(polled[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("read", errno);
      if (n == 0) {
        active[i]->fd.Close();
      } else {
        active[i]->text.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
}

// Still needs the deadline after Drain, because a child can close its outputs and run on. waitpid
// has no timeout, hence WNOHANG and short sleeps.
int AwaitExit(ChildGuard& theChild, Clock::time_point theDeadline,
              const ProcessRequest& theRequest) {
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(theChild.Get(), &status, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) Fail("waitpid", errno);
    if (done == theChild.Get()) {
      // Comes before the throw below, so that ChildGuard does not kill or wait for a pid already
      // reaped.
      theChild.Reaped();
      if (WIFSIGNALED(status)) {
        throw std::runtime_error(theRequest.program + " ended by signal " +
                                 std::to_string(WTERMSIG(status)));
      }
      return WEXITSTATUS(status);
    }
    if (Clock::now() >= theDeadline) TimedOut(theRequest);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

// Drains before it waits: a child that fills a pipe nobody reads blocks in its write and never
// exits. One deadline covers both steps, and an exception from either lets ChildGuard kill the
// child.
ProcessResult RunProcess(const ProcessRequest& theRequest) {
  Pipe output;
  Pipe error;
  pid_t pid = posix::Spawn(theRequest, output, error);
  ChildGuard child(pid);
  // Only the child holds the write ends now, so its exit ends the reads.
  output.write.Close();
  error.write.Close();

  Clock::time_point deadline = Clock::now() + theRequest.timeout;
  ProcessResult result;
  Drain(output, error, result, deadline, theRequest);
  result.exitCode = AwaitExit(child, deadline, theRequest);
  return result;
}

std::string PathBesideThisExecutable(const std::string& theFileName) {
  std::string self(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  // readlink cuts a long path without an error, so a length equal to the buffer size counts as
  // failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= self.size()) {
    throw std::runtime_error("cannot read /proc/self/exe");
  }
  self.resize(static_cast<std::size_t>(length));
  // The + 1 keeps the slash: "/t/bin/tests" with "probe" gives "/t/bin/probe".
  return self.substr(0, self.rfind('/') + 1) + theFileName;
}

const std::string& NativeLineEnd() {
  static const std::string kLineEnd = "\n";
  return kLineEnd;
}

}  // namespace testsupport
