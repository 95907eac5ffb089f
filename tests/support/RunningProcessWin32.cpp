// The Win32 RunningProcess: the child started as RunProcess does it, one
// reader thread per pipe, the process handle to learn of the end. Windows
// has no signals to send a process from outside; of them, only kKill
// (TerminateProcess) is supported here.
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "RunningProcess.h"
#include "Win32Child.h"

namespace testsupport {
namespace {

// How long the output may go on arriving after the child has ended: only a
// process the child left behind holding its pipes would take longer.
constexpr auto kOutputAfterEnd = std::chrono::seconds(5);

}  // namespace

struct RunningProcess::Child {
  win32::Pipe output;
  win32::Pipe error;
  win32::UniqueHandle process;
  win32::UniqueHandle thread;

  mutable std::mutex outputMutex;
  std::condition_variable outputEnded;
  std::string standardOutput;
  std::string standardError;
  int openPipes = 2;
  std::thread outputReader;
  std::thread errorReader;

  void Read(HANDLE thePipe, std::string& theText);
  bool Ended() const { return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }
};

void RunningProcess::Child::Read(HANDLE thePipe, std::string& theText) {
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(thePipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    std::lock_guard<std::mutex> lock(outputMutex);
    theText.append(buffer, count);
  }
  std::lock_guard<std::mutex> lock(outputMutex);
  --openPipes;
  outputEnded.notify_all();
}

RunningProcess::RunningProcess(const ProcessRequest& theRequest) : itsChild(new Child) {
  PROCESS_INFORMATION info = win32::Start(theRequest, itsChild->output, itsChild->error);
  *itsChild->process.Out() = info.hProcess;
  *itsChild->thread.Out() = info.hThread;
  // Only the child holds the write ends now, so its exit ends the reads.
  itsChild->output.write.Close();
  itsChild->error.write.Close();
  Child* child = itsChild.get();
  child->outputReader =
      std::thread([child]() { child->Read(child->output.read.Get(), child->standardOutput); });
  child->errorReader =
      std::thread([child]() { child->Read(child->error.read.Get(), child->standardError); });
}

RunningProcess::~RunningProcess() {
  if (!itsChild->Ended()) {
    TerminateProcess(itsChild->process.Get(), 255);
    WaitForSingleObject(itsChild->process.Get(), INFINITE);
  }
  itsChild->outputReader.join();
  itsChild->errorReader.join();
}

std::string RunningProcess::StandardOutput() const {
  std::lock_guard<std::mutex> lock(itsChild->outputMutex);
  return itsChild->standardOutput;
}

std::string RunningProcess::StandardError() const {
  std::lock_guard<std::mutex> lock(itsChild->outputMutex);
  return itsChild->standardError;
}

bool RunningProcess::Running() { return !itsChild->Ended(); }

bool RunningProcess::Send(ChildSignal theSignal) {
  if (theSignal != ChildSignal::kKill || itsChild->Ended()) return false;
  return TerminateProcess(itsChild->process.Get(), 255) != FALSE;
}

bool RunningProcess::SendTaken(ChildSignal, std::chrono::milliseconds) { return false; }

std::optional<ProcessResult> RunningProcess::WaitForExit(std::chrono::milliseconds theTimeout) {
  DWORD waited =
      WaitForSingleObject(itsChild->process.Get(), static_cast<DWORD>(theTimeout.count()));
  if (waited == WAIT_TIMEOUT) return std::nullopt;
  if (waited != WAIT_OBJECT_0) win32::Fail("WaitForSingleObject");
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(itsChild->process.Get(), &exitCode)) win32::Fail("GetExitCodeProcess");
  ProcessResult result;
  result.exitCode = static_cast<int>(exitCode);
  std::unique_lock<std::mutex> lock(itsChild->outputMutex);
  itsChild->outputEnded.wait_for(lock, kOutputAfterEnd,
                                 [this]() { return itsChild->openPipes == 0; });
  result.standardOutput = itsChild->standardOutput;
  result.standardError = itsChild->standardError;
  return result;
}

}  // namespace testsupport
