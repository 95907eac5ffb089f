// The Win32 runner: CreateProcessA with pipes for standard output and error
// (Win32Child.h), each drained by its own thread so a full pipe never stalls
// the child.
#include <windows.h>

#include <optional>
#include <stdexcept>
#include <thread>

#include "ProcessRunner.h"
#include "Win32Child.h"

namespace testsupport {
namespace {

using win32::Fail;
using win32::Pipe;
using win32::UniqueHandle;

// Appends everything from a pipe to a text until the pipe is closed.
class Reader {
 public:
  Reader(HANDLE thePipe, std::string& theText)
      : itsThread([thePipe, &theText]() {
          char buffer[4096];
          DWORD count = 0;
          while (ReadFile(thePipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
            theText.append(buffer, count);
          }
        }) {}
  ~Reader() { itsThread.join(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

 private:
  std::thread itsThread;
};

// A started child that is terminated unless it ended on its own.
class ChildGuard {
 public:
  explicit ChildGuard(const PROCESS_INFORMATION& theInfo)
      : itsProcess(theInfo.hProcess), itsThread(theInfo.hThread) {}
  ~ChildGuard() {
    if (!itsEnded) {
      TerminateProcess(itsProcess.Get(), 255);
      WaitForSingleObject(itsProcess.Get(), INFINITE);
    }
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  HANDLE Process() const { return itsProcess.Get(); }
  void Ended() { itsEnded = true; }

 private:
  UniqueHandle itsProcess;
  UniqueHandle itsThread;
  bool itsEnded = false;
};

}  // namespace

ProcessResult RunProcess(const ProcessRequest& theRequest) {
  Pipe output;
  Pipe error;
  ProcessResult result;
  // Declared before the child so that they are joined after it is gone.
  std::optional<Reader> outputReader;
  std::optional<Reader> errorReader;

  PROCESS_INFORMATION info = win32::Start(theRequest, output, error);
  ChildGuard child(info);
  // Only the child holds the write ends now, so its exit ends the reads.
  output.write.Close();
  error.write.Close();
  outputReader.emplace(output.read.Get(), result.standardOutput);
  errorReader.emplace(error.read.Get(), result.standardError);

  DWORD waited =
      WaitForSingleObject(child.Process(), static_cast<DWORD>(theRequest.timeout.count()));
  if (waited == WAIT_TIMEOUT) {
    throw std::runtime_error(theRequest.program + " did not end within " +
                             std::to_string(theRequest.timeout.count()) + " ms");
  }
  if (waited != WAIT_OBJECT_0) Fail("WaitForSingleObject");
  child.Ended();
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(child.Process(), &exitCode)) Fail("GetExitCodeProcess");
  outputReader.reset();
  errorReader.reset();
  result.exitCode = static_cast<int>(exitCode);
  return result;
}

std::string PathBesideThisExecutable(const std::string& theFileName) {
  std::string self(32768, '\0');
  DWORD length = GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
  if (length == 0 || length >= self.size()) Fail("GetModuleFileNameA");
  self.resize(length);
  return self.substr(0, self.find_last_of("\\/") + 1) + theFileName;
}

const std::string& NativeLineEnd() {
  static const std::string kLineEnd = "\r\n";
  return kLineEnd;
}

}  // namespace testsupport
