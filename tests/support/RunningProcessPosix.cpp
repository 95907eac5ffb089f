// The POSIX RunningProcess: the child spawned as RunProcess does it, a
// reader thread collecting both pipes, waitpid without blocking to learn of
// the end, kill for the signals.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "PosixChild.h"
#include "RunningProcess.h"

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

int SignalNumber(ChildSignal theSignal) {
  switch (theSignal) {
    case ChildSignal::kInterrupt: return SIGINT;
    case ChildSignal::kQuit: return SIGQUIT;
    case ChildSignal::kHangUp: return SIGHUP;
    case ChildSignal::kTerminate: return SIGTERM;
    case ChildSignal::kKill: return SIGKILL;
  }
  return 0;
}

// The mask of a "SigPnd:" or "ShdPnd:" line of /proc/<pid>/status; 0 when
// the file or the line is not there (the process has ended).
unsigned long long PendingMask(const std::filesystem::path& theStatusFile, const char* theKey) {
  std::ifstream in(theStatusFile);
  std::string key = std::string(theKey) + ":";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, key.size(), key) == 0) {
      return std::strtoull(line.c_str() + key.size(), nullptr, 16);
    }
  }
  return 0;
}

// Whether the signal waits in the process: for the whole process (kill's
// signals) or for one of its threads.
bool Pending(pid_t thePid, int theSignal) {
  const unsigned long long bit = 1ULL << (theSignal - 1);
  const std::filesystem::path process = "/proc/" + std::to_string(thePid);
  if ((PendingMask(process / "status", "ShdPnd") & bit) != 0) return true;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
    if ((PendingMask(task.path() / "status", "SigPnd") & bit) != 0) return true;
  }
  return false;
}

// How long the output may go on arriving after the child has ended: only a
// process the child left behind holding its pipes would take longer.
constexpr auto kOutputAfterEnd = std::chrono::seconds(5);

}  // namespace

struct RunningProcess::Child {
  posix::Pipe output;
  posix::Pipe error;
  pid_t pid = -1;

  // The process's state; waitpid and kill happen under it, so a signal
  // never goes to a pid that was reaped and reused.
  std::mutex processMutex;
  bool reaped = false;
  bool lost = false;  // reaped by someone else: no status
  int status = 0;

  // What the reader has collected.
  mutable std::mutex outputMutex;
  std::condition_variable outputEnded;
  std::string standardOutput;
  std::string standardError;
  bool bothClosed = false;
  std::atomic<bool> stopReading{false};
  std::thread reader;

  void Read();
  bool Reap(int theOptions);
};

void RunningProcess::Child::Read() {
  struct Stream {
    posix::UniqueFd& fd;
    std::string& text;
  } streams[] = {{output.read, standardOutput}, {error.read, standardError}};
  while (!stopReading) {
    pollfd polled[2];
    Stream* active[2];
    nfds_t count = 0;
    for (Stream& stream : streams) {
      if (stream.fd.Get() < 0) continue;
      polled[count] = {stream.fd.Get(), POLLIN, 0};
      active[count++] = &stream;
    }
    if (count == 0) break;
    // A short poll, so that a stop request is seen soon.
    int ready = ::poll(polled, count, 50);
    if (ready <= 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (polled[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(polled[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard<std::mutex> lock(outputMutex);
      if (n <= 0) {
        active[i]->fd.Close();
      } else {
        active[i]->text.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  std::lock_guard<std::mutex> lock(outputMutex);
  bothClosed = true;
  outputEnded.notify_all();
}

// True when the child has been reaped, now or before. Call under
// processMutex.
bool RunningProcess::Child::Reap(int theOptions) {
  if (reaped) return true;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, theOptions);
    if (done < 0 && errno == EINTR) continue;
    if (done == pid) reaped = true;
    // ECHILD: someone else reaped it; nothing more will come of it.
    if (done < 0) reaped = lost = true;
    return reaped;
  }
}

RunningProcess::RunningProcess(const ProcessRequest& theRequest) : itsChild(new Child) {
  itsChild->pid = posix::Spawn(theRequest, itsChild->output, itsChild->error);
  // Only the child holds the write ends now, so its exit ends the reads.
  itsChild->output.write.Close();
  itsChild->error.write.Close();
  itsChild->reader = std::thread([child = itsChild.get()]() { child->Read(); });
}

RunningProcess::~RunningProcess() {
  {
    std::lock_guard<std::mutex> lock(itsChild->processMutex);
    if (!itsChild->Reap(WNOHANG)) {
      ::kill(itsChild->pid, SIGKILL);
      itsChild->Reap(0);
    }
  }
  itsChild->stopReading = true;
  itsChild->reader.join();
}

std::string RunningProcess::StandardOutput() const {
  std::lock_guard<std::mutex> lock(itsChild->outputMutex);
  return itsChild->standardOutput;
}

std::string RunningProcess::StandardError() const {
  std::lock_guard<std::mutex> lock(itsChild->outputMutex);
  return itsChild->standardError;
}

bool RunningProcess::Running() {
  std::lock_guard<std::mutex> lock(itsChild->processMutex);
  return !itsChild->Reap(WNOHANG);
}

bool RunningProcess::Send(ChildSignal theSignal) {
  std::lock_guard<std::mutex> lock(itsChild->processMutex);
  if (itsChild->Reap(WNOHANG)) return false;
  return ::kill(itsChild->pid, SignalNumber(theSignal)) == 0;
}

bool RunningProcess::SendTaken(ChildSignal theSignal, std::chrono::milliseconds theTimeout) {
  Clock::time_point deadline = Clock::now() + theTimeout;
  std::lock_guard<std::mutex> lock(itsChild->processMutex);
  int signal = SignalNumber(theSignal);
  if (itsChild->Reap(WNOHANG) || ::kill(itsChild->pid, signal) != 0) return false;
  for (;;) {
    // The child stays unreaped meanwhile, so its pid stays its own.
    if (!Pending(itsChild->pid, signal)) return !itsChild->Reap(WNOHANG);
    if (itsChild->Reap(WNOHANG) || Clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
}

std::optional<ProcessResult> RunningProcess::WaitForExit(std::chrono::milliseconds theTimeout) {
  Clock::time_point deadline = Clock::now() + theTimeout;
  while (Running()) {
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ProcessResult result;
  {
    std::lock_guard<std::mutex> lock(itsChild->processMutex);
    int status = itsChild->status;
    if (!itsChild->lost) {
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
  }
  std::unique_lock<std::mutex> lock(itsChild->outputMutex);
  itsChild->outputEnded.wait_for(lock, kOutputAfterEnd, [this]() { return itsChild->bothClosed; });
  result.standardOutput = itsChild->standardOutput;
  result.standardError = itsChild->standardError;
  return result;
}

}  // namespace testsupport
